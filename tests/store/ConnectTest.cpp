// Connecting: folder, dictionary and login outcomes with the store's codes, the server kinds,
// and what opening a table gives on each kind of connection.
#include "StoreFixture.h"

#include "winpath/WinPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace storetest;

namespace {

// Turns the outcome into one number for table-driven checks: 0 when connect returns, otherwise the
// StoreError's code. Another exception type passes through and fails the test. The connection
// itself is dropped at once.
int connectCode(const store::ConnectOptions& options) {
    try {
        store::Connection::connect(options);
        return 0;
    } catch (const store::StoreError& error) {
        return error.code();
    }
}

// Lays out one folder for the tests: a real table, a dictionary that lists it, two text files
// under store extensions, a dictionary to which no user is added, and a directory with a
// misleading name.
class ConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.makeTable("MWTRN.ADT", transactionTable());
        fixture.makeDictionary({"MWTRN"});
        std::ofstream(fixture.file("JUNK.ADD")) << "this is not a database file, just some text\n";
        std::ofstream(fixture.file("MWTRN2.ADT"))
            << "this is not a database file, just some text\n";
        auto other = store::DictionaryFile::create(fixture.file("EMPTY.ADD"));
        // The name contains ".Add", which matches ".ADD" when case is ignored, so this directory
        // exercises the choice between folder and dictionary.
        std::filesystem::create_directories(fixture.file("Data.Addresses"));
    }
    StoreFixture fixture;
};

// One row of the outcome table; code is what connectCode must return, with 0 for a successful
// connection.
struct ConnectCase {
    const char* name;
    std::string path; // relative to the fixture's folder; "" for the folder itself
    std::string user;
    std::string password;
    unsigned serverTypes;
    int code;
};

} // namespace

// Rows differ from a working one in a single respect where possible, so a failure points at its
// cause. For the dictionary, "USER" is accepted for "user" but "Secret" is refused for "secret":
// case counts in the password and not in the user name. Both kinds together succeed while remote
// alone fails, so the local kind is what lets these connections through.
TEST_F(ConnectTest, OutcomesByPathLoginAndServerKind) {
    const unsigned both = store::ServerLocal | store::ServerRemote;
    const ConnectCase cases[] = {
        {"folder", "", "", "", both, 0},
        {"folder with final backslash", "\\", "", "", both, 0},
        {"folder ignores the login", "", "nobody", "wrong", both, 0},
        {"missing folder", "NoSuchFolder", "", "", both, store::ErrFolderNotFound},
        {"a file is no folder", "MWTRN.ADT", "", "", both, store::ErrFolderNotFound},
        {"dictionary", "MWDDF.ADD", "user", "secret", both, 0},
        {"dictionary, name in other case", "mwddf.add", "USER", "secret", both, 0},
        {"wrong password", "MWDDF.ADD", "user", "Secret", both, store::ErrLoginRefused},
        {"unknown user", "MWDDF.ADD", "someone", "secret", both, store::ErrLoginRefused},
        {"empty login", "MWDDF.ADD", "", "", both, store::ErrLoginRefused},
        {"missing dictionary", "NONE.ADD", "user", "secret", both, store::ErrDictionaryNotFound},
        {"a folder whose name holds .ADD is taken for a dictionary", "Data.Addresses", "user",
         "secret", both, store::ErrDictionaryNotFound},
        {"not a store file", "JUNK.ADD", "user", "secret", both, store::ErrNotAStoreFile},
        {"dictionary without users", "EMPTY.ADD", "user", "secret", both, store::ErrLoginRefused},
        {"remote only", "", "", "", store::ServerRemote, store::ErrNoServerType},
        {"internet only", "MWDDF.ADD", "user", "secret", store::ServerInternet,
         store::ErrNoServerType},
        {"local only", "", "", "", store::ServerLocal, 0},
    };
    for (const ConnectCase& c : cases) {
        // An empty path gives the folder itself and "\" gives the folder with one final backslash;
        // anything else is joined with a backslash, so "MWDDF.ADD" becomes the folder followed by
        // "\MWDDF.ADD".
        const std::string path =
            fixture.folder() + (c.path.empty() || c.path == "\\" ? c.path : "\\" + c.path);
        EXPECT_EQ(connectCode({path, c.user, c.password, c.serverTypes}), c.code) << c.name;
    }
    // The loop turns an empty path into the fixture's folder, so a truly empty one has to be
    // passed here directly.
    EXPECT_EQ(connectCode({"", "", "", both}), store::ErrFolderNotFound) << "empty path";
}

TEST_F(ConnectTest, ErrorTextsNameWhatFailed) {
    try {
        store::Connection::connect({fixture.folder() + "/Gone", "", "", store::ServerLocal});
        // FAIL() records a fatal failure and returns from the test, so a connect that wrongly
        // succeeds does not go on to the next check.
        FAIL();
    } catch (const store::StoreError& error) {
        // The message quotes the path as the caller wrote it, including the forward slash before
        // Gone.
        EXPECT_EQ(std::string(error.what()),
                  "The folder '" + fixture.folder() + "/Gone' does not exist");
    }
    try {
        store::Connection::connect({fixture.file("MWDDF.ADD"), "user", "x", store::ServerLocal});
        FAIL();
    } catch (const store::StoreError& error) {
        // The user exists here and the password is wrong, yet the text leaves open which of the
        // two was refused.
        EXPECT_STREQ(error.what(), "The user name or password is not valid");
    }
}

// A folder connection is given the full path of a table file, whereas a dictionary connection is
// given a table name, with or without its extension and in either case. The cases hold bare
// pointers, so both connections must outlive the loop.
TEST_F(ConnectTest, TableOpenErrors) {
    auto folder = fixture.connectFolder();
    auto dictionary = fixture.connectDictionary();
    struct OpenCase {
        const char* name;
        store::Connection* connection;
        std::string table;
        int code;
    } cases[] = {
        {"folder: missing file", folder.get(), fixture.file("MWCAS.ADT"), store::ErrTableNotFound},
        {"folder: not a store file", folder.get(), fixture.file("MWTRN2.ADT"),
         store::ErrNotAStoreFile},
        {"folder: a folder is no table", folder.get(), fixture.folder(), store::ErrTableNotFound},
        {"folder: a dictionary is no table", folder.get(), fixture.file("MWDDF.ADD"),
         store::ErrNotAStoreFile},
        {"dictionary: unknown table", dictionary.get(), "MWCAS.ADT", store::ErrTableNotFound},
        {"dictionary: by file name", dictionary.get(), "MWTRN.ADT", 0},
        {"dictionary: by bare name, other case", dictionary.get(), "mwtrn", 0},
    };
    for (const OpenCase& c : cases) {
        // Starts at 0 for each case, so an open that does not throw compares as success and no
        // code carries over from the case before.
        int code = 0;
        try {
            c.connection->openTable(c.table);
        } catch (const store::StoreError& error) {
            code = error.code();
        }
        EXPECT_EQ(code, c.code) << c.name;
    }
    // The loop has already checked the code of this same failure; this compares its text, which
    // ends with the full path that was asked for.
    try {
        folder->openTable(fixture.file("MWCAS.ADT"));
    } catch (const store::StoreError& error) {
        EXPECT_EQ(std::string(error.what()), "Table not found: " + fixture.file("MWCAS.ADT"));
    }
}

TEST_F(ConnectTest, DefaultIndexComesFromTheDictionaryOnly) {
    {
        // The inner scope closes this handle on the dictionary before a connection opens the file,
        // so the index set here is read back from what was stored.
        store::DictionaryFile dictionary(fixture.file("MWDDF.ADD"));
        dictionary.setDefaultIndex("MWTRN.ADT", std::string("idxProvider"));
        // Naming a table the dictionary does not list is an error even when the call would only
        // clear an index.
        EXPECT_THROW(dictionary.setDefaultIndex("MWXX", std::nullopt), store::StoreError);
    }
    auto dictionary = fixture.connectDictionary();
    EXPECT_TRUE(dictionary->isDictionary());
    EXPECT_EQ(dictionary->defaultIndex("MWTRN.ADT"), std::optional<std::string>("idxProvider"));
    // The lookup accepts the bare name in lower case as well as the file name. An unlisted table
    // gives nullopt here instead of the exception that setDefaultIndex throws.
    EXPECT_EQ(dictionary->defaultIndex("mwtrn"), std::optional<std::string>("idxProvider"));
    EXPECT_EQ(dictionary->defaultIndex("MWCAS.ADT"), std::nullopt);
    auto folder = fixture.connectFolder();
    EXPECT_FALSE(folder->isDictionary());
    EXPECT_EQ(folder->defaultIndex("MWTRN.ADT"), std::nullopt);

    // Passing nullopt clears the index. The temporary is closed at the end of the statement, and a
    // new connection then shows that the change was stored.
    store::DictionaryFile(fixture.file("MWDDF.ADD")).setDefaultIndex("MWTRN", std::nullopt);
    EXPECT_EQ(fixture.connectDictionary()->defaultIndex("MWTRN.ADT"), std::nullopt);
}

TEST_F(ConnectTest, PathKeepsItsTextAndDisconnectEndsTheConnection) {
    // The final backslash must survive in path(), although connecting also accepts the folder
    // without it.
    const std::string path = fixture.folder() + "\\";
    auto connection = store::Connection::connect({path, "", "", store::ServerLocal});
    EXPECT_EQ(connection->path(), path);
    connection->disconnect();
    // A second disconnect must be harmless; after it, opening a table that exists throws because
    // the connection has ended.
    connection->disconnect();
    EXPECT_THROW(connection->openTable(fixture.file("MWTRN.ADT")), store::StoreError);
}

TEST_F(ConnectTest, DriveLettersResolveThroughTheDriveMap) {
    // The map is keyed with a small q while the paths use both "Q:" and "q:", so the letter must
    // match in either case. The file part does too: "q:\mwtrn.adt" opens MWTRN.ADT, and the
    // table's name comes back as "MWTRN".
    winpath::setDriveMap({{'q', fixture.folder()}});
    auto connection = store::Connection::connect({"Q:\\", "", "", store::ServerLocal});
    EXPECT_EQ(connection->openTable("q:\\mwtrn.adt")->name(), "MWTRN");
    auto dictionary =
        store::Connection::connect({"Q:\\MWDDF.ADD", "user", "secret", store::ServerLocal});
    EXPECT_EQ(dictionary->openTable("MWTRN")->name(), "MWTRN");
    // The drive map lives outside the fixture, so it is emptied here to keep the q entry from
    // reaching later tests in the same process.
    winpath::setDriveMap({});
}
