// After "OpenList", "ServerName", "Del 0 Allows" or "Blank Phys." no control has the keyboard
// focus, also once the box that the press showed ("Done. N", or an error box) is closed with
// the Return key: under a window manager the window is active again, keys typed then reach no
// edit box, and only Tab gives the focus to a control again (the first one, Edit1).
#include "RealWindowTest.h"

#include "XdoTool.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

namespace {

enum class Press { OpenList, ServerName, DelZeroAllows, BlankPhys };
enum class Box { None, Done, Error };

struct FocusCase {
    const char* name;
    Press press;
    bool practiceReachable; // the default connect path names a sample practice
    Box box;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class FocusAfterButton : public RealWindowTest, public ::testing::WithParamInterface<FocusCase> {
protected:
    QPushButton* buttonOf(Press press) const {
        switch (press) {
        case Press::OpenList:
            return form->Button2;
        case Press::ServerName:
            return form->Button1;
        case Press::DelZeroAllows:
            return form->Button4;
        case Press::BlankPhys:
            break;
        }
        return form->Button5;
    }
};

TEST_P(FocusAfterButton, NoControlHasTheFocusUntilTab) {
    const FocusCase& c = GetParam();
    const std::string root = makeSampleRoot("store", 1, 40);
    // "OpenList" fails on a root folder that is not there.
    const std::string rootPath = c.press == Press::OpenList ? fx.path("no-such-root") : root;
    fx.writeRegistry(rootPath);
    TPracticeDataSettings settings;
    settings.defaultConnectPath =
        c.practiceReachable ? root + "/PRACTICE1/MWDDF.ADD" : fx.path("gone/MWDDF.ADD");
    settings.password = samplePassword;
    makeWindow(settings);
    const bool managed = XdoTool::windowManagerRuns();
    if (managed) {
        ASSERT_TRUE(waitUntil([&] { return form->isActiveWindow(); })) << "never activated";
    }
    ASSERT_TRUE(waitUntil([&] { return form->focusWidget() == form->Edit1; }));

    QPushButton* button = buttonOf(c.press);
    const bool box = c.box != Box::None;
    if (box)
        boxes->closeNextBy(ModalBoxCloser::Way::ReturnKey);
    clickOn(button);
    if (box) {
        ASSERT_TRUE(waitUntil([&] {
            return boxes->texts().size() == 1 && !QApplication::activeModalWidget();
        })) << "no box closed";
    }
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    if (box) {
        EXPECT_EQ(boxes->texts().at(0).startsWith("Done. "), c.box == Box::Done)
            << boxes->texts().at(0).toStdString();
    } else {
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join("; ").toStdString();
    }
    if (managed) {
        // The window manager gives the window back its activation once the box is gone.
        ASSERT_TRUE(waitUntil([&] { return form->isActiveWindow(); })) << "not active again";
    }
    QTest::qWait(100);
    EXPECT_EQ(form->focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    // Keys typed now reach no edit box.
    const QString edit1 = form->Edit1->text();
    XdoTool::type("qz");
    QTest::qWait(150);
    QApplication::processEvents();
    EXPECT_EQ(form->Edit1->text(), edit1);
    EXPECT_EQ(form->Edit2->text(), "");
    EXPECT_EQ(form->Edit3->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    if (managed) {
        EXPECT_TRUE(form->isActiveWindow());
    }

    // Tab gives the focus to the first control in tab order.
    pressKey("Tab");
    EXPECT_TRUE(waitUntil([&] { return form->focusWidget() == form->Edit1; }))
        << "Tab gave the focus to "
        << (form->focusWidget() ? form->focusWidget()->objectName().toStdString() : "none");
    if (managed) {
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FocusAfterButton,
    ::testing::Values(FocusCase{"OpenListErrorBox", Press::OpenList, true, Box::Error},
                      FocusCase{"ServerNameNoBox", Press::ServerName, true, Box::None},
                      FocusCase{"DelZeroAllowsDoneBox", Press::DelZeroAllows, true, Box::Done},
                      FocusCase{"BlankPhysDoneBox", Press::BlankPhys, true, Box::Done},
                      FocusCase{"BlankPhysErrorBox", Press::BlankPhys, false, Box::Error}),
    [](const ::testing::TestParamInfo<FocusCase>& row) { return std::string(row.param.name); });

} // namespace
