#include "Unit1.h"

#include "Unit1Description.h"
#include "Vantuk.h"

#include "ads/AdsConnection.h"
#include "ads/AdsQuery.h"
#include "ads/AdsTable.h"
#include "ansi/CodePage.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "rtl/StrUtils.h"
#include "rtl/SysUtils.h"
#include "ui/ActivationFocus.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/RadioGroup.h"
#include "ui/ScreenCentring.h"
#include "winpath/WinPath.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

// The rewrite's texts must be storable: a character the code page lacks would otherwise be
// written as '?' into every path the run visits.
void requireStorable(const QLineEdit* edit, const char* which) {
    const ansi::CodePage& codePage = ansi::CodePage::current();
    if (!codePage.canEncode(edit->text()))
        throw Exception(std::string("The ") + which + " text holds characters that code page " +
                        std::to_string(codePage.number()) + " cannot store");
}

// Disabling the button that holds the keyboard focus leaves no control focused (the platform
// does not pass the focus on, as Qt would), and enabling it again gives no focus back. The
// window's own focus counts, also while the window is not the active one.
void disableButton(QPushButton* button) {
    if (button->window()->focusWidget() == button)
        button->clearFocus();
    button->setEnabled(false);
}

// Runs `cleanUp` when the scope ends, normally or by an exception: the protected blocks.
class Finally {
public:
    explicit Finally(std::function<void()> cleanUp) : m_cleanUp(std::move(cleanUp)) {}
    ~Finally() { m_cleanUp(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    std::function<void()> m_cleanUp;
};

std::vector<std::string> linesOf(const auto& lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
}

// The class of the component that a member of TForm1 holds.
template <class Member> struct HeldBy;
template <class Component> struct HeldBy<Component * TForm1::*> { using type = Component; };

template <class... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };

// Makes a persistent field of AdsTable2 into the member its row names.
void createField(TForm1& form, const TFORM1::PersistentField& row) {
    std::visit(
        [&](auto member) {
            auto* field = new typename HeldBy<decltype(member)>::type(&form);
            field->setObjectName(row.name);
            field->setFieldName(row.fieldName);
            field->setSize(row.size);
            field->setDataSet(form.AdsTable2);
            form.*member = field;
        },
        row.member);
}

// Makes a control into the member its row names, with the settings of its kind that the row
// does not hold; the caller places it.
QWidget* createControl(TForm1& form, const TFORM1::Control& c) {
    const QString caption = QString::fromLatin1(c.caption);
    return std::visit(Overloaded{
                          [&](TEdit* TForm1::*member) -> QWidget* {
                              TEdit* edit = form.*member = new TEdit(&form);
                              // No length limit: Qt's default of 32,767 characters would cut a
                              // longer text.
                              edit->setMaxLength(std::numeric_limits<int>::max());
                              return edit;
                          },
                          [&](TButton* TForm1::*member) -> QWidget* {
                              TButton* button = form.*member = new TButton(caption, &form);
                              // Enter clicks a focused button, as Space does; no button is the
                              // window's default.
                              button->setAutoDefault(true);
                              return button;
                          },
                          [&](TDBGrid* TForm1::*member) -> QWidget* {
                              TDBGrid* grid = form.*member = new TDBGrid(&form);
                              grid->setDataSource(form.*c.dataSource);
                              return grid;
                          },
                          [&](TDBNavigator* TForm1::*member) -> QWidget* {
                              TDBNavigator* navigator = form.*member = new TDBNavigator(&form);
                              navigator->setDataSource(form.*c.dataSource);
                              return navigator;
                          },
                          [&](TRadioGroup* TForm1::*member) -> QWidget* {
                              TRadioGroup* group = form.*member = new TRadioGroup(&form);
                              group->setCaption(caption);
                              QStringList items;
                              for (const char* item : TFORM1::IndexItems)
                                  items << QString::fromLatin1(item);
                              group->setItems(items);
                              return group;
                          },
                      },
                      c.member);
}

} // namespace

TForm1::TForm1(const TPracticeDataSettings& settings, QWidget* owner) : QWidget(owner) {
    setObjectName("Form1");
    createComponents(settings);
    wireEvents();
}

TForm1::~TForm1() {
    // The platform frees the controls first, then the data components in the reverse of their
    // creation order; closing a data set here raises no row-change event.
    if (AdsTable1) {
        AdsTable1->AfterScroll = nullptr;
        AdsTable1->BeforeScroll = nullptr;
    }
    delete DBGrid1;
    delete DBNavigator1;
    delete DBGrid2;
    delete DBNavigator2;
    DBGrid1 = DBGrid2 = nullptr;
    DBNavigator1 = DBNavigator2 = nullptr;
    for (QObject* component :
         std::vector<QObject*>{updtProv, delMWALL, DataSource2, AdsTable2, AdsConnection2,
                               AdsConnection1, AdsTable1, DataSource1})
        delete component;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createComponents(const TPracticeDataSettings& settings) {
    setWindowTitle(QString::fromLatin1(TFORM1::Caption));
    QFont font(QString::fromLatin1(TFORM1::FontName));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(TFORM1::FontHeight);
    setFont(font);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button)); // clBtnFace
    setPalette(face);

    // Positions and sizes scale by the measured text height over the design's 13.
    const double scale =
        static_cast<double>(QFontMetrics(font).height()) / TFORM1::DesignTextHeight;
    auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const QSize outerSize(scaled(TFORM1::Width), scaled(TFORM1::Height));
    resize(outerSize);
    m_centring = new TScreenCentring(this, outerSize);
    new TActivationFocus(this);

    // Data components first in memory so that the controls can link to them; their creation
    // order among themselves follows the description.
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName("DataSource1");

    AdsTable1 = new TAdsTable(this);
    AdsTable1->setObjectName("AdsTable1");

    AdsConnection1 = new TAdsConnection(this);
    AdsConnection1->setObjectName("AdsConnection1");
    AdsConnection1->setAdsServerTypes({stADS_REMOTE, stADS_LOCAL});
    AdsConnection1->setLoginPrompt(true);
    AdsConnection1->setCompression(ccAdsCompressionNotSet);

    AdsConnection2 = new TAdsConnection(this);
    AdsConnection2->setObjectName("AdsConnection2");
    AdsConnection2->setAdsServerTypes({stADS_REMOTE, stADS_LOCAL});
    AdsConnection2->setLoginPrompt(false);
    AdsConnection2->setCompression(ccAdsCompressionNotSet);
    AdsConnection2->setConnectPath(settings.defaultConnectPath);
    AdsConnection2->setUsername(settings.userName);
    AdsConnection2->setPassword(settings.password);

    AdsTable1->setAdsConnection(AdsConnection1);
    AdsTable1->setDatabaseName("AdsConnection1");
    AdsTable1->setTableName(TFORM1::PracticeListTable);
    DataSource1->setDataSet(AdsTable1);

    AdsTable2 = new TAdsTable(this);
    AdsTable2->setObjectName("AdsTable2");
    AdsTable2->setAdsConnection(AdsConnection2);
    AdsTable2->setDatabaseName("AdsConnection2");
    AdsTable2->setTableName(TFORM1::TransactionsTable);

    for (const TFORM1::PersistentField& row : TFORM1::AdsTable2Fields)
        createField(*this, row);

    DataSource2 = new TDataSource(this);
    DataSource2->setObjectName("DataSource2");
    DataSource2->setDataSet(AdsTable2);

    delMWALL = new TAdsQuery(this);
    delMWALL->setObjectName("delMWALL");
    delMWALL->setDatabaseName("AdsConnection2");
    delMWALL->setSQL(linesOf(TFORM1::DelMWALLLines));

    updtProv = new TAdsQuery(this);
    updtProv->setObjectName("updtProv");
    updtProv->setDatabaseName("AdsConnection2");
    updtProv->setSQL(linesOf(TFORM1::UpdtProvLines));

    // The controls, in the description's order.
    std::vector<QWidget*> tabOrder(TFORM1::Controls.size(), nullptr);
    for (const TFORM1::Control& c : TFORM1::Controls) {
        QWidget* w = createControl(*this, c);
        w->setObjectName(QString::fromLatin1(c.name));
        w->setGeometry(scaled(c.left), scaled(c.top), scaled(c.width), scaled(c.height));
        w->setVisible(c.visible);
        tabOrder[static_cast<std::size_t>(c.tabOrder)] = w;
    }
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::wireEvents() {
    auto wire = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        m_onClick[button] = [this, button, handler] { (this->*handler)(button); };
        connect(button, &QPushButton::clicked, this,
                [this, button] { Application->guarded(m_onClick[button]); });
    };
    wire(Button2, &TForm1::Button2Click);
    wire(Button3, &TForm1::Button3Click);
    wire(Button1, &TForm1::Button1Click);
    wire(Button4, &TForm1::Button4Click);
    wire(Button5, &TForm1::Button5Click);
    RadioGroup1->OnClick = [this] { RadioGroup1Click(RadioGroup1); };
    AdsTable1->AfterScroll = [this](TDataSet* dataSet) { AdsTable1AfterScroll(dataSet); };
    AdsTable1->BeforeScroll = [this](TDataSet* dataSet) { AdsTable1BeforeScroll(dataSet); };
}

void TForm1::click(QAbstractButton* button) {
    auto handler = m_onClick.find(button);
    if (handler != m_onClick.end())
        handler->second();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    Application->guarded([this] { FormShow(this); });
    m_centring->placeAtFirstShow();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A row typed into either grid and not yet posted is posted on the way out; a post that
    // fails keeps the window open with its error shown, so nothing typed is lost unseen.
    bool closed = true;
    Application->guarded([&] {
        closed = false;
        AdsConnection2->setIsConnected(false);
        AdsConnection1->setIsConnected(false);
        closed = true;
    });
    if (closed)
        event->accept();
    else
        event->ignore();
}

// --- Root data path lookup ---------------------------------------------------------------

void TForm1::FormShow(QObject* /*Sender*/) {
    const std::string path = ReadRootDataPath();
    Edit1->setText(ansi::CodePage::current().toUnicode(path));
}

// --- Practice list opening ---------------------------------------------------------------

void TForm1::Button2Click(QObject* /*Sender*/) {
    disableButton(Button2);
    Finally enableAgain([this] { Button2->setEnabled(true); });
    AdsConnection1->setIsConnected(false);
    const std::string rootDataPath = ansi::toAnsi(Edit1->text());
    AdsConnection1->setConnectPath(rootDataPath);
    AdsTable1->setActive(true);
}

// --- Practice data opening ---------------------------------------------------------------

// The row-change handler would close the practice data after the list has moved; a pending
// transaction row is posted there too, but a post that failed then would leave the list on the
// new practice and the grid below on the old one. So the row is posted here, before the move,
// while its practice is still the one on show; a failure stops the move.
void TForm1::AdsTable1BeforeScroll(TDataSet* /*DataSet*/) {
    if (!Button2->isEnabled() || !Button1->isEnabled())
        return;
    if (AdsTable2->active())
        AdsTable2->checkBrowseMode();
}

void TForm1::AdsTable1AfterScroll(TDataSet* /*DataSet*/) {
    if (!Button2->isEnabled())
        return;
    if (!Button1->isEnabled())
        return;
    AdsConnection2->setIsConnected(false);
    if (AdsTable1->state() == TDataSetState::dsBrowse)
        click(Button3);
}

void TForm1::Button3Click(QObject* /*Sender*/) {
    AdsConnection2->setIsConnected(false);
    const std::string folder = NormalizeDataPath(AdsTable1->fieldByName("Data Path")->asString());
    const std::string dictionary = folder + "MWDDF.ADD";
    if (winpath::fileExists(dictionary))
        AdsConnection2->setConnectPath(dictionary);
    else
        AdsConnection2->setConnectPath(folder);
    AdsTable2->setActive(true);
}

// --- Transaction index selection ---------------------------------------------------------

void TForm1::RadioGroup1Click(QObject* /*Sender*/) {
    if (!AdsTable2->active())
        return;
    const int item = RadioGroup1->itemIndex();
    AdsTable2->setIndexName(ansi::toAnsi(RadioGroup1->items().at(item)));
    AdsTable2->first();
    if (item % 2 == 1)
        AdsTable2->last();
}

// --- Data path rewrite -------------------------------------------------------------------

void TForm1::Button1Click(QObject* /*Sender*/) {
    disableButton(Button1);
    Finally enableAgain([this] { Button1->setEnabled(true); });
    if (!AdsTable1->eof()) {
        requireStorable(Edit2, "old");
        requireStorable(Edit3, "new");
    }

    // Rewrites one row: the first occurrence of the old text, matched without regard to case
    // by the code page's mapping, becomes the new text as typed.
    auto rewriteCurrentRow = [this] {
        AdsTable1->edit();
        const std::string path = AdsTable1->fieldByName("Data Path")->asString();
        const std::string newText = ansi::toAnsi(Edit3->text());
        const std::string oldText = ansi::toAnsi(Edit2->text());
        const std::string result = StringReplace(
            path, oldText, newText, TReplaceFlags{.replaceAll = false, .ignoreCase = true},
            ansi::CodePage::current());
        AdsTable1->fieldByName("Data Path")->setValue(TValue{result});
        AdsTable1->post();
    };

    if (AdsTable1->indexName().empty()) {
        // The natural order: a post leaves the row in its place, so the walk is the plain one.
        while (!AdsTable1->eof()) {
            rewriteCurrentRow();
            AdsTable1->next();
        }
        return;
    }

    // In an index order a rewritten row may move when it is posted (its key may hold the
    // path), so the rows that follow the current one are taken down first, without ending a
    // pending edit, and each is then visited once by its bookmark.
    if (AdsTable1->eof())
        return;
    const std::vector<std::int64_t> ahead = AdsTable1->bookmarksAhead();
    rewriteCurrentRow();
    for (std::int64_t row : ahead) {
        AdsTable1->gotoBookmark(row);
        rewriteCurrentRow();
    }
    AdsTable1->last();
}

// --- Repair statements -------------------------------------------------------------------

void TForm1::runStatement(TButton* button, TAdsQuery* query) {
    disableButton(button);
    Finally enableAgain([button] { button->setEnabled(true); });
    query->execSQL();
    const QString message = QStringLiteral("Done. ") + QString::number(query->rowsAffected());
    ShowMessage(message);
}

void TForm1::Button4Click(QObject* /*Sender*/) {
    runStatement(Button4, delMWALL);
}

void TForm1::Button5Click(QObject* /*Sender*/) {
    runStatement(Button5, updtProv);
}
