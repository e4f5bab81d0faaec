// The edit boxes have no length limit: Edit1 shows a registry value of 40,000 characters
// whole, and typing goes on past it; Edit2 and Edit3 take as long a text.
#include "RealWindowTest.h"

#include "XdoTool.h"

#include <QLineEdit>

namespace {

// A root path of exactly `length` characters: a server share and one long folder name.
std::string longRootPath(int length) {
    std::string path = "\\\\FILESRV\\";
    while (static_cast<int>(path.size()) < length)
        path += static_cast<char>('A' + path.size() % 26);
    return path;
}

} // namespace

TEST_F(RealWindowTest, EditBoxesHoldTextsLongerThan32767Characters) {
    const std::string rootPath = longRootPath(40000);
    fx.writeRegistry(rootPath);
    makeWindow();
    ASSERT_EQ(form->Edit1->text().size(), 40000);
    EXPECT_EQ(form->Edit1->text().toStdString(), rootPath);

    // Real keys at the end of the long text are taken too.
    clickOn(form->Edit1);
    pressKey("End");
    typeText("Z");
    EXPECT_TRUE(waitUntil([&] { return form->Edit1->text().size() == 40001; }))
        << form->Edit1->text().size();
    EXPECT_TRUE(form->Edit1->text().endsWith('Z'));

    for (QLineEdit* edit : {form->Edit2, form->Edit3}) {
        edit->setText(QString::fromStdString(longRootPath(50000)));
        EXPECT_EQ(edit->text().size(), 50000) << edit->objectName().toStdString();
        clickOn(edit);
        pressKey("End");
        typeText("y");
        EXPECT_TRUE(waitUntil([&] { return edit->text().size() == 50001; }))
            << edit->objectName().toStdString() << " " << edit->text().size();
    }
}
