// The main window: its 28 components, built from the window description TFORM1 (Unit1.cpp),
// and its eight event handlers. Every handler runs on the GUI thread, synchronously; the
// enabled states of "OpenList" (Button2) and "ServerName" (Button1) are the busy flags that
// keep the practice list's row-change handler from opening or closing a practice while the
// list is being opened or its data paths rewritten.
#pragma once

#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class TAdsConnection;
class TAdsQuery;
class TAdsTable;
class TAutoIncField;
class TDataSet;
class TDataSource;
class TDateField;
class TDBGrid;
class TDBNavigator;
class TIntegerField;
class TRadioGroup;
class TScreenCentring;
class TStringField;

using TEdit = QLineEdit;
using TButton = QPushButton;

// The practice-data connection's installation settings, given to the window when it is made.
struct TPracticeDataSettings {
    std::string defaultConnectPath;
    std::string userName = "user";
    std::string password;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const TPracticeDataSettings& settings, QWidget* owner = nullptr);
    ~TForm1() override;

    // The components, in their declaration order. Each holds its component for the
    // window's whole life; the window owns them all.
    TEdit* Edit1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TAdsTable* AdsTable1 = nullptr;
    TAdsConnection* AdsConnection1 = nullptr;
    TAdsConnection* AdsConnection2 = nullptr;
    TAdsTable* AdsTable2 = nullptr;
    TDBGrid* DBGrid2 = nullptr;
    TDataSource* DataSource2 = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TButton* Button4 = nullptr;
    TAdsQuery* delMWALL = nullptr;
    TAdsQuery* updtProv = nullptr;
    TEdit* Edit3 = nullptr;
    TStringField* AdsTable2ChartNumber = nullptr;
    TIntegerField* AdsTable2CaseNumber = nullptr;
    TAutoIncField* AdsTable2EntryNumber = nullptr;
    TStringField* AdsTable2AttendingProvider = nullptr;
    TStringField* AdsTable2ProcedureCode = nullptr;
    TStringField* AdsTable2TransactionType = nullptr;
    TDBNavigator* DBNavigator2 = nullptr;
    TButton* Button5 = nullptr;
    TDateField* AdsTable2DateFrom = nullptr;

    // The event handlers.
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void AdsTable1AfterScroll(TDataSet* DataSet);
    void Button5Click(QObject* Sender);
    void FormShow(QObject* Sender);
    // Added to the eight: a transaction row typed and not yet posted is posted before the
    // practice list moves, so that a post that fails stops the move.
    void AdsTable1BeforeScroll(TDataSet* DataSet);

    // A click made by the program: runs the button's OnClick handler whether or not the
    // button is visible or enabled.
    void click(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createComponents(const TPracticeDataSettings& settings);
    void wireEvents();
    void runStatement(TButton* button, TAdsQuery* query);

    std::map<QAbstractButton*, std::function<void()>> m_onClick;
    bool m_shownOnce = false;
    TScreenCentring* m_centring = nullptr; // the description's outer size, after scaling
};

extern TForm1* Form1;
