// TAdsConnection: the connect path and its refusal while connected, connecting with and
// without a login, what each connect sends, and disconnecting in order.
#include "AdsFixture.h"

#include "ads/AdsConnectionError.h"
#include "ads/AdsError.h"
#include "ads/EADSDatabaseError.h"
#include "db/LoginHook.h"
#include "testkit/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace adstest;

namespace {

using testkit::caseName;

// Every test starts with no login dialog installed and with the four native tables in a fresh
// temporary folder. The dictionary is not among them: a test that needs one calls makeDictionary
// first. Neither connection has a path yet, so nothing is connected when the test body begins.
class AdsConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog hook is set through a free function and not on the fixture, so it would
        // outlive a test. It is cleared here and again in TearDown, and a test that installs no
        // dialog can rely on there being none.
        setLoginDialogProc({});
        f.makePracticeList({"C:\\A\\", "C:\\B\\"});
        // The third value is the provider, and the empty text is stored as null.
        f.makeTransactions({{"C1", 1, "", "P1", "A"}});
        f.makeCases({});
        f.makeAllowed({});
    }
    void TearDown() override { setLoginDialogProc({}); }
    AdsFixture f;
};

TEST_F(AdsConnectionTest, ConnectPathIsKeptAsGivenAndRefusedWhileConnected) {
    TAdsConnection& c = *f.AdsConnection2;
    // The leading space and the final slash would expose any trimming or normalising in the
    // setter.
    c.setConnectPath(" " + f.folder() + "/ ");
    EXPECT_EQ(c.connectPath(), " " + f.folder() + "/ ");
    c.setConnectPath(f.folder());
    c.setIsConnected(true);
    const auto change = [&] { c.setConnectPath("C:\\OTHER\\"); };
    EXPECT_EQ(errorOf(change),
              "The TAdsConnection.ConnectPath may not be changed when IsConnected is TRUE");
    EXPECT_EQ(classOf(change), "AdsConnectionError");
    // The refused change must leave the old path in place and not merely raise.
    EXPECT_EQ(c.connectPath(), f.folder());
    c.setIsConnected(false);
    // Once disconnected the same change goes through. Nothing is opened here, so the folder need
    // not exist.
    c.setConnectPath("C:\\OTHER\\");
    EXPECT_EQ(c.connectPath(), "C:\\OTHER\\");
}

TEST_F(AdsConnectionTest, DictionaryTestOnThePath) {
    // The test is for ".add" anywhere in the path, in either case, and not for a file extension.
    // "C:\Data.Addresses\" therefore counts as a dictionary because it contains ".Add", while
    // "C:\ADD\" does not, having no dot before the letters.
    const std::vector<std::pair<const char*, bool>> cases{
        {"C:\\DATA\\MWDDF.ADD", true}, {"c:\\data\\x.add", true}, {"C:\\Data.Addresses\\", true},
        {"C:\\DATA\\", false},         {"C:\\ADD\\", false},      {"", false}};
    for (const auto& [path, dictionary] : cases) {
        f.AdsConnection1->setConnectPath(path);
        EXPECT_EQ(f.AdsConnection1->isDictionary(), dictionary) << path;
    }
}

TEST_F(AdsConnectionTest, AnEmptyPathIsRefusedAndNothingIsSent) {
    // AdsConnection2 already has a user, a password and server kinds from the fixture and asks for
    // no login, so the path is the one thing it lacks.
    const auto connect = [&] { f.AdsConnection2->setIsConnected(true); };
    EXPECT_EQ(errorOf(connect),
              "Must specify connection string before getting a server connection.");
    EXPECT_EQ(classOf(connect), "AdsConnectionError");
    EXPECT_FALSE(f.AdsConnection2->isConnected());
    // The recorder notes the options before it calls the store, so an empty list proves that the
    // connector was never reached.
    EXPECT_TRUE(f.connects.empty());
}

// A folder path sends an empty user name and password whatever the connection holds, and
// shows no login; the allowed server kinds go with it.
TEST_F(AdsConnectionTest, FolderPathsSendEmptyCredentials) {
    int dialogs = 0;
    // The dialog would accept if it were shown, so an unwanted prompt cannot show up as a failed
    // connect. Only the counter gives it away.
    setLoginDialogProc([&](const QString&, QString&, QString&) { return ++dialogs, true; });
    // AdsConnection1 has the login prompt on and AdsConnection2 has it off; a folder path must
    // make both behave alike.
    for (TAdsConnection* c : {f.AdsConnection1, f.AdsConnection2}) {
        c->setUsername("user");
        c->setPassword("secret");
        c->setConnectPath(f.folder() + "/");
        c->setIsConnected(true);
        EXPECT_TRUE(c->isConnected());
    }
    ASSERT_EQ(f.connects.size(), 2u);
    for (const auto& sent : f.connects) {
        EXPECT_EQ(sent.path, f.folder() + "/");
        EXPECT_EQ(sent.user, "");
        EXPECT_EQ(sent.password, "");
        EXPECT_EQ(sent.serverTypes, store::ServerLocal | store::ServerRemote);
    }
    EXPECT_EQ(dialogs, 0);
}

// With the prompt off, the login comes from the user name and password that the fixture set on
// AdsConnection2. They match the user makeDictionary adds, so the real store accepts them.
TEST_F(AdsConnectionTest, DictionaryWithoutPromptSendsTheStoredLogin) {
    f.makeDictionary(std::nullopt);
    f.AdsConnection2->setConnectPath(f.file("MWDDF.ADD"));
    f.AdsConnection2->setIsConnected(true);
    ASSERT_EQ(f.connects.size(), 1u);
    EXPECT_EQ(f.connects[0].user, "user");
    EXPECT_EQ(f.connects[0].password, "secret");
}

TEST_F(AdsConnectionTest, ServerKindsSent) {
    struct Case {
        TAdsServerTypes types;
        unsigned sent;
    };
    // The last row is the special one: an empty set is sent as local plus remote and not as zero.
    const std::vector<Case> cases{
        {stADS_REMOTE | stADS_LOCAL, store::ServerLocal | store::ServerRemote},
        {stADS_LOCAL, store::ServerLocal},
        {stADS_LOCAL | stADS_AIS, store::ServerLocal | store::ServerInternet},
        {TAdsServerTypes(), store::ServerLocal | store::ServerRemote}};
    f.AdsConnection2->setConnectPath(f.folder());
    for (const auto& c : cases) {
        f.AdsConnection2->setAdsServerTypes(c.types);
        f.AdsConnection2->setIsConnected(true);
        f.AdsConnection2->setIsConnected(false);
        // Each round adds one recorded connect, so the last entry belongs to the current row.
        EXPECT_EQ(f.connects.back().serverTypes, c.sent);
    }
}

// A refused connect is the store's text alone, with its code; the connection stays down.
TEST_F(AdsConnectionTest, ARefusedConnectCarriesTheStoreTextAlone) {
    // With the internet kind as the only one allowed, the store cannot open the folder and answers
    // ErrNoServerType.
    f.AdsConnection2->setAdsServerTypes(stADS_AIS);
    f.AdsConnection2->setConnectPath(f.folder());
    try {
        f.AdsConnection2->setIsConnected(true);
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.errorCode(), store::ErrNoServerType);
        // Errors from a data set carry the component's name in front, such as "AdsTable2: " for a
        // failed post. A connect error must not.
        EXPECT_EQ(e.message().find("AdsConnection2"), std::string::npos) << e.message();
        EXPECT_FALSE(e.message().empty());
        EXPECT_STREQ(e.className(), "EADSDatabaseError");
    }
    EXPECT_FALSE(f.AdsConnection2->isConnected());
}

// One row of the login table: what the dialog does, then the error, user and password expected on
// the connection. The typed texts are filled in for the refusing row too, so that the row can show
// they are thrown away.
struct LoginCase {
    const char* what;
    bool installed;
    bool accept;
    const char* typedUser;
    const char* typedPassword;
    const char* error; // "" when connected
    const char* userAfter;
    const char* passwordAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const LoginCase& c, std::ostream* out) {
    *out << c.what;
}

class LoginTest : public AdsConnectionTest, public ::testing::WithParamInterface<LoginCase> {};

// Runs a dictionary connect on the prompting connection, which starts with "before" and "old".
// Only an accepted dialog may replace these two values.
TEST_P(LoginTest, TheLoginSeam) {
    const LoginCase& c = GetParam();
    f.makeDictionary(std::nullopt);
    TAdsConnection& c1 = *f.AdsConnection1;
    c1.setUsername("before");
    c1.setPassword("old");
    c1.setConnectPath(f.file("MWDDF.ADD"));
    QString shownName;
    QString shownUser;
    // Without an installed dialog the hook stays empty from SetUp, and the connect must fail just
    // as if the operator had refused.
    if (c.installed) {
        setLoginDialogProc([&](const QString& database, QString& user, QString& password) {
            shownName = database;
            shownUser = user;
            // The typed values are written back before the answer is given, even when the answer
            // is no, so the connection must copy them only on acceptance.
            user = QString::fromLatin1(c.typedUser);
            password = QString::fromLatin1(c.typedPassword);
            return c.accept;
        });
    }
    const std::string error = errorOf([&] { c1.setIsConnected(true); });
    // errorOf gives "(no error)" when nothing is raised; this is turned into the empty text the
    // table uses for success.
    EXPECT_EQ(error == "(no error)" ? std::string() : error, c.error) << c.what;
    EXPECT_EQ(c1.isConnected(), *c.error == '\0') << c.what;
    EXPECT_EQ(c1.username(), c.userAfter) << c.what;
    EXPECT_EQ(c1.password(), c.passwordAfter) << c.what;
    if (c.installed) {
        // The dialog is given the component's object name as the database name, and the stored
        // user as its starting value.
        EXPECT_EQ(shownName, QStringLiteral("AdsConnection1")) << c.what;
        EXPECT_EQ(shownUser, QStringLiteral("before")) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginTest,
    ::testing::Values(LoginCase{"accepted", true, true, "user", "secret", "", "user", "secret"},
                      LoginCase{"refused", true, false, "user", "secret",
                                "Cannot connect to database 'AdsConnection1'", "before", "old"},
                      LoginCase{"no dialog installed", false, false, "", "",
                                "Cannot connect to database 'AdsConnection1'", "before", "old"}),
    caseName<LoginCase>);

// Here the dialog accepts and the store refuses, unlike the refusing row of the table. The typed
// login has been taken over by then, so "wrong" stays on the connection after the failure.
TEST_F(AdsConnectionTest, ARefusedLoginIsTheStoresErrorAndKeepsWhatWasTyped) {
    f.makeDictionary(std::nullopt);
    f.AdsConnection1->setConnectPath(f.file("MWDDF.ADD"));
    setLoginDialogProc([](const QString&, QString& user, QString& password) {
        user = QStringLiteral("user");
        password = QStringLiteral("wrong");
        return true;
    });
    try {
        f.AdsConnection1->setIsConnected(true);
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.errorCode(), store::ErrLoginRefused);
    }
    EXPECT_FALSE(f.AdsConnection1->isConnected());
    EXPECT_EQ(f.AdsConnection1->username(), "user");
    EXPECT_EQ(f.AdsConnection1->password(), "wrong");
}

TEST_F(AdsConnectionTest, TheDialogComesAtEveryConnectWithTheUserEnteredBefore) {
    f.makeDictionary(std::nullopt);
    f.AdsConnection1->setConnectPath(f.file("MWDDF.ADD"));
    std::vector<QString> shown;
    setLoginDialogProc([&](const QString&, QString& user, QString& password) {
        // Noted before the user is overwritten, so this is what the dialog was offered and not
        // what was typed.
        shown.push_back(user);
        user = QStringLiteral("user");
        password = QStringLiteral("secret");
        return true;
    });
    f.AdsConnection1->setIsConnected(true);
    f.AdsConnection1->setIsConnected(false);
    f.AdsConnection1->setIsConnected(true);
    // The first prompt is empty because the fixture gives AdsConnection1 no user. The second
    // offers "user", kept from the first connect, and the stored password does not suppress the
    // prompt.
    EXPECT_EQ(shown, (std::vector<QString>{QString(), QStringLiteral("user")}));
}

// Disconnect: events first and last, the bound data sets closed in attach order, the
// statements' prepared statements forgotten.
TEST_F(AdsConnectionTest, DisconnectClosesBoundDataSetsInOrderAndForgetsStatements) {
    std::string history;
    auto* extra = new TAdsTable(&f.form);
    extra->setObjectName(QStringLiteral("Extra"));
    // Binding by name ignores case: this table is given no connection pointer, yet it appears in
    // AdsConnection2's bound list below.
    extra->setDatabaseName(QStringLiteral("adsCONNECTION2"));
    extra->setTableName("MWDBLIST.ADT");
    for (TAdsTable* t : {f.AdsTable2, extra}) {
        t->BeforeClose = [&history](TDataSet* s) {
            history += "before close " + s->name().toStdString() + "; ";
        };
        t->AfterClose = [&history](TDataSet* s) {
            history += "closed " + s->name().toStdString() + "; ";
        };
    }
    f.AdsConnection2->BeforeDisconnect = [&](TAdsConnection*) { history += "before disconnect; "; };
    f.AdsConnection2->AfterDisconnect = [&](TAdsConnection* c) {
        history +=
            std::string("after disconnect connected=") + (c->isConnected() ? "yes" : "no") + "; ";
    };
    f.AdsConnection2->setConnectPath(f.folder());
    // Opening a table connects its connection, so the test never sets IsConnected to true itself.
    f.AdsTable2->open();
    extra->open();
    f.updtProv->execSQL();
    EXPECT_TRUE(f.updtProv->isPrepared());
    const std::vector<QObject*> bound = f.AdsConnection2->boundObjects();
    // The fixture's constructor binds the first three in this order. delMWALL is listed although
    // it was never run, since binding does not depend on use.
    EXPECT_EQ(bound, (std::vector<QObject*>{f.AdsTable2, f.delMWALL, f.updtProv, extra}))
        << "in the order bound";

    f.AdsConnection2->setIsConnected(false);
    // Each table finishes closing before the next one starts, and AfterDisconnect already sees the
    // connection as down.
    EXPECT_EQ(history, "before disconnect; before close AdsTable2; closed AdsTable2; before close "
                       "Extra; closed Extra; "
                       "after disconnect connected=no; ");
    EXPECT_FALSE(f.AdsTable2->active());
    EXPECT_FALSE(extra->active());
    EXPECT_FALSE(f.updtProv->isPrepared());
    history.clear();
    f.AdsConnection2->setIsConnected(false);
    EXPECT_EQ(history, "") << "a connection not connected does nothing";
}

// Only errors from closing are dropped like this. A failed post of a typed row stops the
// disconnect instead, as AdsDisconnectMendTest shows.
TEST_F(AdsConnectionTest, AnErrorWhileClosingOneDataSetIsDroppedAndTheNextClosesAllTheSame) {
    auto* extra = new TAdsTable(&f.form);
    extra->setObjectName(QStringLiteral("Extra"));
    extra->setAdsConnection(f.AdsConnection2);
    extra->setTableName("MWDBLIST.ADT");
    // AdsTable2 was bound before Extra, so its error comes first and would keep Extra open if it
    // ended the loop.
    f.AdsTable2->BeforeClose = [](TDataSet*) { throw Exception("refused"); };
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    extra->open();
    EXPECT_NO_THROW(f.AdsConnection2->setIsConnected(false));
    EXPECT_FALSE(extra->active());
    EXPECT_FALSE(f.AdsTable2->active()) << "its store handles go with the connection";
    EXPECT_FALSE(f.AdsConnection2->isConnected());
}

// A store connection whose disconnect fails, wrapped around a real one.
class RefusingDisconnect : public store::Connection {
public:
    explicit RefusingDisconnect(std::unique_ptr<store::Connection> inner)
        : m_inner(std::move(inner)) {}
    bool isDictionary() const override { return m_inner->isDictionary(); }
    std::string path() const override { return m_inner->path(); }
    std::optional<std::string> defaultIndex(std::string_view table) const override {
        return m_inner->defaultIndex(table);
    }
    std::unique_ptr<store::Table> openTable(std::string_view table) override {
        return m_inner->openTable(table);
    }
    std::unique_ptr<store::Statement> prepare(std::string_view sql) override {
        return m_inner->prepare(sql);
    }
    void disconnect() override {
        // The real connection is closed before the error is raised, so its files are released and
        // the test can connect again.
        m_inner->disconnect();
        throw store::StoreError(store::ErrIo, "the server did not answer");
    }

private:
    std::unique_ptr<store::Connection> m_inner;
};

TEST_F(AdsConnectionTest,
       ARefusedDisconnectIsRaisedAsAdsErrorAfterTheConnectionIsMarkedDisconnected) {
    // This replaces the fixture's recording connector, so f.connects stays empty here. The
    // fixture's destructor clears whichever connector is set.
    TAdsConnection::setStoreConnector(
        [](const store::ConnectOptions& options) -> std::unique_ptr<store::Connection> {
            return std::make_unique<RefusingDisconnect>(store::Connection::connect(options));
        });
    // Starts as true so that the later check fails if the event never comes.
    bool connectedInAfterDisconnect = true;
    f.AdsConnection2->AfterDisconnect = [&](TAdsConnection* c) {
        connectedInAfterDisconnect = c->isConnected();
    };
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    const auto disconnect = [&] { f.AdsConnection2->setIsConnected(false); };
    EXPECT_EQ(errorOf(disconnect), "the server did not answer");
    EXPECT_FALSE(f.AdsConnection2->isConnected());
    EXPECT_FALSE(connectedInAfterDisconnect);
    EXPECT_FALSE(f.AdsTable2->active());
    // The first disconnect was used up by errorOf, so the connection must be brought up again
    // before classOf can see a second failure.
    f.AdsConnection2->setIsConnected(true);
    EXPECT_EQ(classOf(disconnect), "AdsError");
    EXPECT_EQ(classOf(disconnect), "(no error)") << "a connection not connected does nothing";
}

TEST_F(AdsConnectionTest, ComponentsMayGoInEitherOrder) {
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    // Deleting the connection must close the table and clear its pointer, or the table would keep
    // the address of a dead object.
    delete f.AdsConnection2;
    EXPECT_FALSE(f.AdsTable2->active());
    EXPECT_EQ(f.AdsTable2->adsConnection(), nullptr);
    // AdsConnection1 prompts for a login, but a folder path needs none, so no dialog is required.
    f.AdsConnection1->setConnectPath(f.folder());
    f.AdsTable1->open();
    delete f.AdsTable1;
    // The deleted table has taken itself off the bound list, so the disconnect that follows does
    // not touch it.
    EXPECT_TRUE(f.AdsConnection1->boundObjects().empty());
    f.AdsConnection1->setIsConnected(false);
}

} // namespace
