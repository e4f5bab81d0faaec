/*
 * Gives each test a shown window with an edit, a navigator and a grid, and drives them with
 * simulated keys and clicks. SetUp builds the controls, makeDataSet then joins them to a data set
 * through one data source, and TearDown takes all of it apart again. Modal boxes are answered by a
 * handler that records them, so no test waits for a user.
 */
#include "ControlsFixture.h"

#include "db/Field.h"
#include "dbctrls/DBGridModel.h"
#include "ui/Application.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

// One application object for the whole test program, as the program itself has one.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform when the application object is created, so this must come first. A
        // value set by the caller wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt refers to argc and argv for as long as the application lives, so they must outlast
        // this function.
        static int argc = 1;
        static char name[] = "dbctrls_tests";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<TApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<TApplication> m_application;
};

// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

void ControlsFixture::SetUp() {
    setModalAnswerer([this](const TModalRequest& request) {
        boxes.push_back(request);
        TModalAnswer a;
        // Only confirmations get the answer chosen by the test.
        a.modalResult = request.kind == TModalKind::Confirmation ? answer : mrOk;
        return a;
    });
    source = std::make_unique<TDataSource>();
    window = std::make_unique<QWidget>();
    window->resize(870, 300);
    edit = new QLineEdit(window.get());
    edit->setGeometry(96, 16, 465, 21);
    navigator = new TDBNavigator(window.get());
    navigator->setGeometry(8, 48, 240, 25);
    grid = new TDBGrid(window.get());
    grid->setGeometry(8, 80, 833, 120);
    QWidget::setTabOrder(edit, grid);
    modelTester = new QAbstractItemModelTester(
        grid->findChild<TDBGridModel*>(), QAbstractItemModelTester::FailureReportingMode::Fatal,
        window.get());
    window->show();
    // Input needs an exposed window; a fatal failure here keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void ControlsFixture::TearDown() {
    // Users go before what they use: controls, then data source, then data set. The handler
    // captures this fixture, so it must not stay installed, but it goes last to cover boxes raised
    // while closing.
    window.reset();
    source.reset();
    data.reset();
    setModalAnswerer({});
}

void ControlsFixture::makeDataSet(std::vector<TFieldDef> defs) {
    data = std::make_unique<MemoryDataSet>(std::move(defs));
    data->setObjectName(QStringLiteral("MemoryTable")); // the name its error messages carry
    data->AfterScroll = [this](TDataSet*) { ++afterScrolls; };
    source->setDataSet(data.get());
    grid->setDataSource(source.get());
    navigator->setDataSource(source.get());
}

void ControlsFixture::openIdName(int rows, int nameSize) {
    makeDataSet(MemoryDataSet::idNameDefs(nameSize));
    data->fillIdName(rows);
    data->open();
    // Forgets scrolls caused by opening, so tests count only their own.
    afterScrolls = 0;
}

QWidget* ControlsFixture::keyTarget() const {
    if (QWidget* editor = grid->inplaceEditor())
        return editor;
    return grid->focusProxy();
}

void ControlsFixture::press(Qt::Key key, Qt::KeyboardModifiers mods) {
    QTest::keyClick(keyTarget(), key, mods);
}

void ControlsFixture::type(const QString& text) {
    // The target is looked up for each character, because the first may open the in-place editor,
    // which must then receive the rest.
    for (const QChar c : text)
        QTest::keyClicks(keyTarget(), QString(c));
}

void ControlsFixture::clickCell(int shownRow, int column) {
    QTest::mouseClick(grid->cellArea(), Qt::LeftButton, Qt::NoModifier,
                      grid->cellRect(shownRow, column).center());
}

void ControlsFixture::clickButton(TNavigateBtn which) {
    QTest::mouseClick(navigator->button(which), Qt::LeftButton);
}

std::int64_t ControlsFixture::currentId() const {
    return data->fieldByName("Id")->asInteger();
}

QString ControlsFixture::currentName() const {
    return data->fieldByName("Name")->displayText();
}

void ControlsFixture::expectOneDeleteQuestion() const {
    // ASSERT leaves the function on failure, so boxes[0] is not read when no box was shown.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, TModalKind::Confirmation);
    EXPECT_EQ(boxes[0].text, "Delete record?");
    EXPECT_EQ(boxes[0].buttons, unsigned{mbOK | mbCancel});
}

// One digit per button in TNavigateBtn order, '1' for enabled.
std::string ControlsFixture::enabledButtons() const {
    std::string result;
    for (int i = 0; i < TDBNavigator::ButtonCount; ++i)
        result += navigator->button(static_cast<TNavigateBtn>(i))->isEnabled() ? '1' : '0';
    return result;
}

void PrintTo(const DeleteAnswer& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<DeleteAnswer>& deleteAnswers() {
    // Built on the first call, so it can be used during static initialisation of other files.
    static const std::vector<DeleteAnswer> answers{{"Ok", mrOk, 2}, {"Cancel", mrCancel, 3}};
    return answers;
}
