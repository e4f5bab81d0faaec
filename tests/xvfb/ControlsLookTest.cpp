// The look of the platform's controls on a real screen: each grid's border goes round its
// cells and its scroll bars, and the caption "Index" stands on the top edge of the radio
// group's frame, its text crossing the frame's line.
#include "RealWindowTest.h"

#include "dbctrls/DBGrid.h"
#include "ui/RadioGroup.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>

namespace {

bool isDark(QRgb pixel) {
    return qGray(pixel) < 110;
}

} // namespace

TEST_F(RealWindowTest, ScrollBarsInsideTheGridBordersAndTheIndexCaptionOnItsFrame) {
    const std::string root = makeSampleRoot("store", 3, 120);
    TPracticeDataSettings settings;
    settings.password = samplePassword;
    makeWindow(settings);
    clickOn(form->Button2);
    ASSERT_TRUE(waitUntil([&] { return form->DBGrid1->shownRowCount() == 3; }));
    clickOn(form->DBGrid1->cellArea(), form->DBGrid1->cellRect(1, 1).center());
    ASSERT_TRUE(waitUntil([&] { return form->DBGrid2->shownRowCount() > 3; }));

    for (TDBGrid* grid : {form->DBGrid1, form->DBGrid2}) {
        const std::string name = grid->objectName().toStdString();
        EXPECT_NE(grid->frameShape(), QFrame::NoFrame) << name;
        EXPECT_GT(grid->frameWidth(), 0) << name;
        const QRect inside = grid->contentsRect();
        EXPECT_TRUE(grid->verticalScrollBar()->isVisible()) << name;
        int bars = 0;
        for (QScrollBar* bar : grid->findChildren<QScrollBar*>()) {
            if (!bar->isVisible())
                continue;
            ++bars;
            const QRect place(bar->mapTo(grid, QPoint(0, 0)), bar->size());
            EXPECT_TRUE(inside.contains(place))
                << name << ": a scroll bar at " << place.x() << "," << place.y() << " "
                << place.width() << "x" << place.height() << " outside the border";
        }
        EXPECT_GE(bars, 1) << name;
        // Nothing inside draws a border of its own.
        for (QAbstractScrollArea* inner : grid->findChildren<QAbstractScrollArea*>()) {
            if (inner->isVisible()) {
                EXPECT_EQ(inner->frameShape(), QFrame::NoFrame) << name;
            }
        }
    }

    // On screen: the frame's top line runs through the caption's text.
    const QImage shot = screenshot("controls-look");
    TRadioGroup* group = form->RadioGroup1;
    const QPoint origin = group->mapToGlobal(QPoint(0, 0));
    const QRect caption = group->captionRect().translated(origin);
    ASSERT_FALSE(caption.isEmpty());
    // The line, found where no caption stands: the first row at the right whose pixel is not
    // the window's face.
    const QRgb face = form->palette().color(QPalette::Window).rgb();
    const int lineX = origin.x() + group->width() - 20;
    int lineY = -1;
    for (int y = origin.y(); y < origin.y() + group->height() / 2 && lineY < 0; ++y)
        if (shot.pixel(lineX, y) != face)
            lineY = y;
    ASSERT_GE(lineY, 0) << "no frame line found";
    EXPECT_GT(lineY, caption.top()) << "the line runs above the caption";
    EXPECT_LT(lineY, caption.bottom()) << "the line runs below the caption";
    int textAbove = 0;
    int textBelow = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            if (isDark(shot.pixel(x, y)))
                ++(y < lineY ? textAbove : textBelow);
    EXPECT_GT(textAbove, 0) << "the caption's text stands below the line";
    EXPECT_GT(textBelow, 0) << "the caption's text stands above the line";
    // The line is broken by the caption: no line pixels in the caption's gap.
    EXPECT_EQ(shot.pixel(caption.left() + 1, lineY), face);
    EXPECT_NE(shot.pixel(caption.left() - 3, lineY), face) << "no line left of the caption";
    EXPECT_NE(shot.pixel(caption.right() + 3, lineY), face) << "no line right of the caption";
}
