// TAdsTable over small stores: opening by the folder and path rules, connecting on demand,
// fields, "ADS_DEFAULT", IndexName's three rules, end-of-table, row locks and the row-change
// events of the practice list.
#include "AdsFixture.h"

#include "ads/EADSDatabaseError.h"
#include "db/DBError.h"
#include "db/Field.h"
#include "db/LoginHook.h"
#include "store/DictionaryFile.h"

#include <gtest/gtest.h>

using namespace adstest;

namespace {

// The values are chosen so that the orders all differ: by provider C2,C1,C3, by procedure
// C2,C3,C1, by type C3,C1,C2, and as entered C1,C2,C3. A list of charts therefore shows which
// index is in force.
const std::vector<Transaction> kTransactions{
    {"C1", 1, "DR2", "P3", "B"},
    {"C2", 2, "DR1", "P1", "C"},
    {"C3", 3, "DR3", "P2", "A"},
};

class AdsTableTest : public ::testing::Test {
protected:
    // The login hook answers in place of a dialog, so a dictionary connect can run unattended. No
    // connect path is set here, because the choice of folder or dictionary is what many of the
    // tests are about.
    void SetUp() override {
        setLoginDialogProc([](const QString&, QString& user, QString& password) {
            user = QStringLiteral("user");
            password = QStringLiteral("secret");
            return true;
        });
        f.makePracticeList({"C:\\A\\", "C:\\B\\", "C:\\C\\"});
        f.makeTransactions(kTransactions);
        f.makeCases({});
        f.makeAllowed({});
    }
    // The hook is set through a free function and outlives the fixture, so it is cleared here to
    // keep it from reaching other tests.
    void TearDown() override { setLoginDialogProc({}); }

    // The seven persistent fields of the transactions, as the main window makes them.
    void addTransactionFields() {
        // Each field is created with the form as its owner and joins the table through setDataSet.
        // A size of 0 goes to the types that have no width of their own.
        const std::vector<std::tuple<TField*, const char*, int>> fields{
            {new TStringField(&f.form), "Chart Number", 8},
            {new TIntegerField(&f.form), "Case Number", 0},
            {new TDateField(&f.form), "Date From", 0},
            {new TAutoIncField(&f.form), "Entry Number", 0},
            {new TStringField(&f.form), "Attending Provider", 5},
            {new TStringField(&f.form), "Procedure Code", 10},
            {new TStringField(&f.form), "Transaction Type", 1}};
        for (const auto& [field, name, size] : fields) {
            field->setFieldName(QString::fromLatin1(name));
            field->setSize(size);
            field->setDataSet(f.AdsTable2);
        }
    }
    // Reads from the row the table is on, not from the first one, so the result also tells the
    // position: in provider order with the cursor on C1 it gives "C1,C3", and at end of table it
    // gives "".
    std::string charts() { return columnFromHere(*f.AdsTable2, "Chart Number"); }

    AdsFixture f;
};

TEST_F(AdsTableTest, OpensFromTheFolderWithOrWithoutAFinalSeparator) {
    for (const std::string& path : {f.folder(), f.folder() + "/", f.folder() + "\\"}) {
        // Disconnecting closes the table left open by the previous pass, so each path is opened
        // from scratch.
        f.AdsConnection1->setIsConnected(false);
        f.AdsConnection1->setConnectPath(path);
        f.AdsTable1->open();
        EXPECT_TRUE(f.AdsConnection1->isConnected()) << "connected on demand";
        EXPECT_EQ(f.AdsConnection1->connectPath(), path) << "kept as typed";
        EXPECT_EQ(columnFromHere(*f.AdsTable1, "Data Path"), "C:\\A\\,C:\\B\\,C:\\C\\") << path;
    }
}

TEST_F(AdsTableTest, AnEmptyFolderIsRefusedBeforeAnyConnect) {
    // With a final separator cut off, all three leave an empty folder name, so there is nowhere to
    // look for the table.
    for (const char* path : {"", "\\", "/"}) {
        f.AdsConnection1->setConnectPath(path);
        try {
            f.AdsTable1->open();
            FAIL() << "no error for '" << path << "'";
        } catch (const EADSDatabaseError& e) {
            EXPECT_EQ(e.message(), "AdsTable1: One of the DatabaseName property or the "
                                   "AdsConnection property must have a value.");
        }
        EXPECT_FALSE(f.AdsTable1->active());
        EXPECT_FALSE(f.AdsConnection1->isConnected());
    }
    // isConnected() could not tell a connect that was made and dropped again. The empty record of
    // connects shows that none was made.
    EXPECT_TRUE(f.connects.empty());
}

// Opening takes two steps, the connect and then the table. A failure in the second does not undo
// the first, so a caller that catches the error still has a live connection.
TEST_F(AdsTableTest, AMissingTableLeavesTheConnectionConnectedAndTheTableClosed) {
    f.AdsConnection1->setConnectPath(f.folder());
    f.AdsTable1->setTableName("NOPE.ADT");
    try {
        f.AdsTable1->open();
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.errorCode(), store::ErrTableNotFound);
        EXPECT_EQ(e.message().rfind("AdsTable1: ", 0), 0u) << e.message();
        // The store's own text has to follow the prefix, so a message with nothing but the table's
        // name would fail.
        EXPECT_GT(e.message().size(), std::string("AdsTable1: ").size());
    }
    EXPECT_FALSE(f.AdsTable1->active());
    EXPECT_TRUE(f.AdsConnection1->isConnected());
}

TEST_F(AdsTableTest, ADictionaryOpensTheTableByItsBareName) {
    f.makeDictionary(std::nullopt);
    f.AdsConnection1->setConnectPath(f.file("MWDDF.ADD"));
    f.AdsTable1->open();
    EXPECT_EQ(columnFromHere(*f.AdsTable1, "Data Path"), "C:\\A\\,C:\\B\\,C:\\C\\");
    // ASSERT rather than EXPECT, since the next line reads element 0.
    ASSERT_EQ(f.connects.size(), 1u);
    // "user" comes from the hook in SetUp, so the dictionary connect did pass through the login.
    EXPECT_EQ(f.connects[0].user, "user");
}

TEST_F(AdsTableTest, ARefusedLoginLeavesTheTableClosed) {
    f.makeDictionary(std::nullopt);
    // Returning false stands for a cancelled dialog. It replaces the hook from SetUp until
    // TearDown clears it.
    setLoginDialogProc([](const QString&, QString&, QString&) { return false; });
    f.AdsConnection1->setConnectPath(f.file("MWDDF.ADD"));
    const auto open = [&] { f.AdsTable1->open(); };
    // The refusal names the connection, not the table, and is a plain EDatabaseError, because the
    // store has not reported anything.
    EXPECT_EQ(errorOf(open), "Cannot connect to database 'AdsConnection1'");
    EXPECT_EQ(classOf(open), "EDatabaseError");
    EXPECT_FALSE(f.AdsTable1->active());
    EXPECT_FALSE(f.AdsConnection1->isConnected());
}

TEST_F(AdsTableTest, DefaultFieldsAreTheTablesColumns) {
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    std::string names;
    // Without persistent fields, open() makes one field per column in the table's order. Each
    // entry ends in a space, the last one as well, hence the space that closes the expected text.
    for (TField* field : f.AdsTable2->fields())
        names += field->fieldName().toStdString() + ":" + fieldTypeName(field->dataType()) + " ";
    EXPECT_EQ(names, "Chart Number:String Case Number:Integer Date From:Date Entry Number:AutoInc "
                     "Attending Provider:String Procedure Code:String Transaction Type:String ");
    EXPECT_EQ(f.AdsTable2->fieldByName(QStringLiteral("Chart Number"))->size(), 8);
    // The stored date 2020-01-02 is shown month first.
    EXPECT_EQ(f.AdsTable2->fieldByName(QStringLiteral("Date From"))->displayText(),
              QStringLiteral("01/02/2020"));
}

TEST_F(AdsTableTest, PersistentFieldsBindToTheirColumns) {
    addTransactionFields();
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    EXPECT_EQ(f.AdsTable2->fields().size(), 7u);
    EXPECT_EQ(f.AdsTable2->fieldByName(QStringLiteral("Entry Number"))->asString(), "1");
    f.AdsTable2->close();
    // Persistent fields stay with the table when it closes. The count of 7 while open also shows
    // that no default fields were added beside them.
    EXPECT_EQ(f.AdsTable2->fields().size(), 7u);
}

// One field that cannot be bound, and the error expected from open().
struct BindingCase {
    const char* what;
    const char* fieldName;
    bool integer; // an integer field, else a date field
    const char* error;
};

TEST_F(AdsTableTest, FieldBindingErrorsLeaveTheTableClosedAndTheConnectionConnected) {
    const std::vector<BindingCase> cases{
        {"missing column", "Amount", true, "AdsTable2: Field 'Amount' not found"},
        {"integer over text", "Chart Number", true,
         "AdsTable2: Type mismatch for field 'Chart Number', expecting: Integer actual: String"},
        {"date over integer", "Case Number", false,
         "AdsTable2: Type mismatch for field 'Case Number', expecting: Date actual: Integer"},
    };
    f.AdsConnection2->setConnectPath(f.folder());
    for (const auto& c : cases) {
        // The casts give both branches of the conditional one type, as pointers to two sibling
        // classes have no common type of their own.
        TField* field = c.integer ? static_cast<TField*>(new TIntegerField)
                                  : static_cast<TField*>(new TDateField);
        field->setFieldName(QString::fromLatin1(c.fieldName));
        field->setDataSet(f.AdsTable2);
        EXPECT_EQ(errorOf([&] { f.AdsTable2->open(); }), c.error) << c.what;
        EXPECT_FALSE(f.AdsTable2->active()) << c.what;
        // The connect comes before the binding, so a field error closes the table but keeps the
        // connection for the next pass.
        EXPECT_TRUE(f.AdsConnection2->isConnected()) << c.what;
        // These fields were made without an owner, so the test frees them. It has to happen before
        // the next pass: a bad field still attached to AdsTable2 would make the next open fail
        // with the earlier error.
        delete field;
    }
}

// "ADS_DEFAULT": set at a dictionary connect when no index is named, standing for the
// dictionary's default index, kept for later openings, cleared when a dictionary names none.
TEST_F(AdsTableTest, AdsDefaultSetAndCleared) {
    f.makeDictionary(std::string("idxProvider"));
    f.AdsConnection2->setConnectPath(f.file("MWDDF.ADD"));
    f.AdsTable2->open();
    EXPECT_EQ(f.AdsTable2->indexName(), "ADS_DEFAULT");
    EXPECT_EQ(charts(), "C2,C1,C3") << "in the default index's order";

    // Later openings keep it, also from the folder, where the remembered index is asked for.
    f.AdsConnection2->setIsConnected(false);
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    EXPECT_EQ(f.AdsTable2->indexName(), "ADS_DEFAULT");
    // The order as entered would be C1,C2,C3, so this shows that the name still leads to
    // idxProvider although a folder has no dictionary to ask.
    EXPECT_EQ(charts(), "C2,C1,C3");

    // A dictionary without a default index clears it.
    f.AdsConnection2->setIsConnected(false);
    // The dictionary is changed while nothing is connected to it, so the next connect reads the
    // new state.
    store::DictionaryFile(f.file("MWDDF.ADD")).setDefaultIndex("MWTRN", std::nullopt);
    f.AdsConnection2->setConnectPath(f.file("MWDDF.ADD"));
    f.AdsTable2->open();
    EXPECT_EQ(f.AdsTable2->indexName(), "");
    // With the index name cleared, the rows come in the order in which they were entered.
    EXPECT_EQ(charts(), "C1,C2,C3");
}

TEST_F(AdsTableTest, AnIndexChosenStaysOverTheDictionaryDefault) {
    f.makeDictionary(std::string("idxProvider"));
    // Set while the table is closed, so the name is just kept until open(). The dictionary's
    // default fills in for an empty name and does not replace one that is set. C3,C1,C2 is the
    // order of idxType, where the default would give C2,C1,C3.
    f.AdsTable2->setIndexName("idxType");
    f.AdsConnection2->setConnectPath(f.file("MWDDF.ADD"));
    f.AdsTable2->open();
    EXPECT_EQ(f.AdsTable2->indexName(), "idxType");
    EXPECT_EQ(charts(), "C3,C1,C2");
}

// The current row and the rows from there on are checked apart, because after last() they differ:
// the cursor is on a real row, yet a walk from there yields nothing.
struct IndexCase {
    const char* index;
    bool last;
    const char* current;
    const char* fromHere; // "" at end of table
};

TEST_F(AdsTableTest, IndexOrdersFromEitherEnd) {
    const std::vector<IndexCase> cases{
        {"idxProcedure", false, "C2", "C2,C3,C1"}, {"idxProcedure", true, "C1", ""},
        {"idxProvider", false, "C2", "C2,C1,C3"},  {"idxProvider", true, "C3", ""},
        {"idxType", false, "C3", "C3,C1,C2"},      {"idxType", true, "C2", ""},
        {"Primary", false, "C1", "C1,C2,C3"},      {"Primary", true, "C3", ""},
    };
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->open();
    for (const auto& c : cases) {
        f.AdsTable2->setIndexName(c.index);
        // The table stays open through all cases and charts() reads on from the current row, so
        // each case goes back to the first row of its new order.
        f.AdsTable2->first();
        if (c.last)
            f.AdsTable2->last();
        EXPECT_EQ(f.AdsTable2->fieldByName(QStringLiteral("Chart Number"))->asString(), c.current)
            << c.index;
        // last() sets end-of-table at once, while the last row can still be read.
        EXPECT_EQ(f.AdsTable2->eof(), c.last);
        EXPECT_EQ(charts(), c.fromHere) << c.index;
    }
}

TEST_F(AdsTableTest, AMissingIndexRestoresTheNameTheOrderAndTheRow) {
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->setIndexName("idxProvider");
    f.AdsTable2->open();
    // Provider order is C2,C1,C3. On its second row, a cursor sent back to the start would show
    // C2, and a lost order would make the list "C1,C2,C3" instead of "C1,C3".
    f.AdsTable2->next(); // on C1
    try {
        f.AdsTable2->setIndexName("idxNope");
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.errorCode(), store::ErrIndexNotFound);
        EXPECT_EQ(e.message().rfind("AdsTable2: ", 0), 0u) << e.message();
    }
    EXPECT_EQ(f.AdsTable2->indexName(), "idxProvider");
    EXPECT_EQ(f.AdsTable2->fieldByName(QStringLiteral("Chart Number"))->asString(), "C1");
    EXPECT_EQ(charts(), "C1,C3") << "still in the previous order";
}

TEST_F(AdsTableTest, SettingTheIndexEndsAPendingEditFirstAlsoForTheSameName) {
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->setIndexName("Primary");
    f.AdsTable2->open();
    f.AdsTable2->edit();
    f.AdsTable2->fieldByName(QStringLiteral("Procedure Code"))->setAsString("P9");
    // The name does not change, but assigning it still posts the pending edit, so P3 has become P9
    // in the store and the table is back in browse state.
    f.AdsTable2->setIndexName("Primary");
    EXPECT_EQ(f.AdsTable2->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(storedRows(f.folder(), "MWTRN.ADT")[0], "C1|1|2020-01-02|1|DR2|P9|B");
    // A blank new row is dropped.
    f.AdsTable2->append();
    // This time nothing was typed into the new row, so it is not posted and the store still holds
    // 3 rows.
    f.AdsTable2->setIndexName("idxType");
    EXPECT_EQ(storedRows(f.folder(), "MWTRN.ADT").size(), 3u);
}

TEST_F(AdsTableTest, AFailedPostBeforeAnIndexChangeKeepsEverything) {
    auto* chart = new TStringField(&f.form);
    chart->setFieldName(QStringLiteral("Chart Number"));
    chart->setSize(20); // wider than the column: the store refuses the post
    chart->setDataSet(f.AdsTable2);
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->setIndexName("Primary");
    f.AdsTable2->open();
    f.AdsTable2->edit();
    // 12 characters fit the field's size of 20 but not the column's 8, so the field accepts the
    // text and the store refuses it at the post.
    chart->setAsString("TOOLONGCHART");
    try {
        f.AdsTable2->setIndexName("idxType");
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.errorCode(), store::ErrTextTooLong);
    }
    // The post runs before the index is touched. When it fails, the old name, the edit state and
    // the typed text are all still there, and the user can correct the value.
    EXPECT_EQ(f.AdsTable2->indexName(), "Primary");
    EXPECT_EQ(f.AdsTable2->state(), TDataSetState::dsEdit);
    EXPECT_EQ(chart->asString(), "TOOLONGCHART");
    // Ends the edit, which would otherwise still be pending when the fixture is destroyed.
    f.AdsTable2->cancel();
}

TEST_F(AdsTableTest, OpeningWithAMissingIndexFails) {
    f.AdsConnection2->setConnectPath(f.folder());
    f.AdsTable2->setIndexName("idxGone");
    EXPECT_EQ(errorOf([&] { f.AdsTable2->open(); }).rfind("AdsTable2: ", 0), 0u);
    EXPECT_FALSE(f.AdsTable2->active());
    EXPECT_TRUE(f.AdsConnection2->isConnected());
    // The name stays as it was set. A failed change on an open table goes back to the previous
    // name, but here no earlier opening exists to go back to.
    EXPECT_EQ(f.AdsTable2->indexName(), "idxGone");
}

// End-of-table is a flag, not a position. A closed table has it set, open() clears it when there
// are rows, last() sets it and a post clears it again. next() on the last row sets it without
// leaving that row, so fields can still be read there.
TEST_F(AdsTableTest, EndOfTable) {
    f.AdsConnection1->setConnectPath(f.folder());
    EXPECT_TRUE(f.AdsTable1->eof()) << "closed";
    f.AdsTable1->open();
    EXPECT_FALSE(f.AdsTable1->eof()) << "after open";
    f.AdsTable1->last();
    EXPECT_TRUE(f.AdsTable1->eof()) << "after last";
    f.AdsTable1->edit();
    f.AdsTable1->fieldByName(QStringLiteral("Name"))->setAsString("X");
    f.AdsTable1->post();
    EXPECT_FALSE(f.AdsTable1->eof()) << "after post";
    f.AdsTable1->next();
    EXPECT_TRUE(f.AdsTable1->eof()) << "after next on the last row";
    EXPECT_EQ(f.AdsTable1->fieldByName(QStringLiteral("Name"))->asString(), "X");
}

TEST_F(AdsTableTest, AfterScrollOfThePracticeList) {
    int scrolls = 0;
    // Set before the first step, so that the scroll raised by open() is counted as well.
    f.AdsTable1->AfterScroll = [&](TDataSet*) { ++scrolls; };
    f.AdsConnection1->setConnectPath(f.folder());
    // The order of the steps matters, as each starts from where the one before left the table:
    // prior needs the row that last reached, and cancel needs the insert before it.
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"open", [&] { f.AdsTable1->open(); }},     {"next", [&] { f.AdsTable1->next(); }},
        {"first", [&] { f.AdsTable1->first(); }},   {"last", [&] { f.AdsTable1->last(); }},
        {"prior", [&] { f.AdsTable1->prior(); }},   {"insert", [&] { f.AdsTable1->insert(); }},
        {"cancel", [&] { f.AdsTable1->cancel(); }}, {"delete", [&] { f.AdsTable1->remove(); }},
    };
    for (const auto& [what, move] : moves) {
        // Cleared before each step, so a step that raised two events cannot make up for one that
        // raised none.
        scrolls = 0;
        move();
        EXPECT_EQ(scrolls, 1) << what;
    }
    scrolls = 0;
    f.AdsTable1->edit();
    f.AdsTable1->fieldByName(QStringLiteral("Name"))->setAsString("Y");
    f.AdsTable1->post();
    // Disconnecting closes the table too, and that close must not run the handler.
    f.AdsConnection1->setIsConnected(false);
    EXPECT_EQ(scrolls, 0) << "post and the disconnect's close raise none";
}

TEST_F(AdsTableTest, EditHoldsTheRecordLockUntilPostOrCancel) {
    f.AdsConnection1->setConnectPath(f.folder());
    f.AdsTable1->open();
    auto other = store::Connection::connect({f.folder(), "", "", store::ServerLocal});
    auto otherTable = other->openTable(f.file("MWDBLIST.ADT"));
    // The bookmark serves as the store's record id, so both connections speak of the same row.
    const auto id = f.AdsTable1->bookmark();
    f.AdsTable1->edit();
    EXPECT_THROW(otherTable->lock(id), store::StoreError);
    f.AdsTable1->cancel();
    // The lock taken here is kept, and it is what the edit below runs into.
    EXPECT_NO_THROW(otherTable->lock(id));
    // A row another holder locks cannot be edited; the table stays in browse state.
    try {
        f.AdsTable1->edit();
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.errorCode(), store::ErrRecordLocked);
        EXPECT_EQ(e.message().rfind("AdsTable1: ", 0), 0u);
    }
    EXPECT_EQ(f.AdsTable1->state(), TDataSetState::dsBrowse);
    otherTable->unlock(id);
    f.AdsTable1->edit();
    f.AdsTable1->fieldByName(QStringLiteral("Name"))->setAsString("Z");
    f.AdsTable1->post();
    // The other table can take the lock again, so the post gave it up just as cancel did.
    EXPECT_NO_THROW(otherTable->lock(id)) << "released by the post";
    otherTable->unlock(id);
}

// The data path rewrite's walk: edit, write, post, next until end of table.
TEST_F(AdsTableTest, RewritingEveryRowFromTheCurrentOneToTheEnd) {
    f.AdsConnection1->setConnectPath(f.folder());
    f.AdsTable1->open();
    // Starts on the second row, so the first must keep its "C:". The handler is set after this
    // move and does not count it.
    f.AdsTable1->next();
    int scrolls = 0;
    f.AdsTable1->AfterScroll = [&](TDataSet*) { ++scrolls; };
    while (!f.AdsTable1->eof()) {
        f.AdsTable1->edit();
        TField* path = f.AdsTable1->fieldByName(QStringLiteral("Data Path"));
        const std::string text = path->asString();
        // Swaps the first two characters: "C:\B\" becomes "D:\B\". substr(2) throws on a text
        // shorter than two characters, which these rows do not have.
        path->setValue(TValue{"D:" + text.substr(2)});
        f.AdsTable1->post();
        // The post clears end-of-table, so it is this next() that ends the loop on the last row.
        // From row 2 it runs twice, which gives the 2 scrolls.
        f.AdsTable1->next();
    }
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(storedRows(f.folder(), "MWDBLIST.ADT"),
              (std::vector<std::string>{"C:\\A\\|P1", "D:\\B\\|P2", "D:\\C\\|P3"}));
    EXPECT_EQ(f.AdsTable1->fieldByName(QStringLiteral("Data Path"))->asString(), "D:\\C\\");
}

TEST_F(AdsTableTest, ATooLongDataPathIsRefusedAndTheRowKeepsItsValue) {
    f.AdsConnection1->setConnectPath(f.folder());
    f.AdsTable1->open();
    f.AdsTable1->edit();
    TField* path = f.AdsTable1->fieldByName(QStringLiteral("Data Path"));
    // 81 is one more than the column holds. A field made by open() takes its size from the column,
    // so it refuses the value when it is set, before the store is asked.
    EXPECT_EQ(errorOf([&] { path->setValue(TValue{std::string(81, 'X')}); }),
              "AdsTable1: Field 'Data Path' can hold at most 80 characters");
    EXPECT_EQ(path->asString(), "C:\\A\\");
    // The refused value leaves the edit open with the old text, so the post succeeds and writes
    // the row as it was.
    f.AdsTable1->post();
    EXPECT_EQ(storedRows(f.folder(), "MWDBLIST.ADT")[0], "C:\\A\\|P1");
}

TEST_F(AdsTableTest, InsertAndDeleteReachTheStore) {
    f.AdsConnection1->setConnectPath(f.folder());
    f.AdsTable1->open();
    f.AdsTable1->append();
    f.AdsTable1->fieldByName(QStringLiteral("Data Path"))->setAsString("E:\\NEW\\");
    f.AdsTable1->post();
    f.AdsTable1->first();
    // first() has moved off the new row, so this removes "C:\A\".
    f.AdsTable1->remove();
    EXPECT_EQ(storedRows(f.folder(), "MWDBLIST.ADT"),
              (std::vector<std::string>{"C:\\B\\|P2", "C:\\C\\|P3", "E:\\NEW\\|~"}));
    EXPECT_EQ(f.AdsTable1->recordCount(), 3);
    f.AdsTable1->last();
    // Record numbers count the rows that are left: the row added fourth is number 3 once the first
    // is gone.
    EXPECT_EQ(f.AdsTable1->recNo(), 3);
}

TEST_F(AdsTableTest, TheDatabaseNameAloneBindsWithoutRegardToCase) {
    auto* table = new TAdsTable(&f.form);
    table->setObjectName(QStringLiteral("ByName"));
    // No connection object is assigned. The table finds one by comparing this name with the
    // connections' names, ignoring case.
    table->setDatabaseName(QStringLiteral("ADSCONNECTION1"));
    table->setTableName("MWDBLIST.ADT");
    f.AdsConnection1->setConnectPath(f.folder());
    table->open();
    EXPECT_EQ(table->boundConnection(), f.AdsConnection1);
    f.AdsConnection1->setIsConnected(false);
    // A table bound by name alone is closed by its connection's disconnect like one that was given
    // the object.
    EXPECT_FALSE(table->active());
}

TEST_F(AdsTableTest, ANameThatMatchesNoConnectionIsRefused) {
    auto* table = new TAdsTable(&f.form);
    table->setObjectName(QStringLiteral("Lost"));
    // A name without a match is treated like no name at all, and the error is the one that an
    // empty folder gives.
    table->setDatabaseName(QStringLiteral("AdsConnection9"));
    table->setTableName("MWDBLIST.ADT");
    EXPECT_EQ(
        errorOf([&] { table->open(); }),
        "Lost: One of the DatabaseName property or the AdsConnection property must have a value.");
}

} // namespace
