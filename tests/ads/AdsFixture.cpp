/*
 * Builds small table files in a temporary folder and wires two connections, two tables and two
 * queries over them, so that component tests run against the real store. The constructor only
 * creates and binds the components; table files appear when a test calls the make functions, which
 * must happen before anything opens them. Every connect through the components passes a connector
 * that records its options and then calls the store. storedRows reads a file back through a store
 * connection of its own, so its result does not depend on the components' state or on that record.
 */
#include "AdsFixture.h"

#include "db/Field.h"
#include "store/DictionaryFile.h"
#include "store/TableDefinition.h"
#include "store/TableFileWriter.h"
#include "testkit/RepairStatements.h"
#include "testkit/RowText.h"

namespace adstest {

namespace {
store::Column text(const char* name, int width) {
    return store::Column{name, store::ColumnKind::Text, width};
}
store::Column of(const char* name, store::ColumnKind kind) {
    return store::Column{name, kind, 0};
}
// Empty text becomes a null value, so the make functions cannot store a text that is empty but not
// null.
store::Value valueOf(const std::string& text) {
    return text.empty() ? store::Value{} : store::Value{text};
}
} // namespace

AdsFixture::AdsFixture() {
    // The connector is shared by all TAdsConnection objects and captures this fixture, so two
    // fixtures must not be alive at the same time.
    TAdsConnection::setStoreConnector([this](const store::ConnectOptions& options) {
        // Recorded before the store is called, so a refused connect leaves an entry too.
        connects.push_back(options);
        return store::Connection::connect(options);
    });
    AdsConnection1 = new TAdsConnection(&form);
    AdsConnection1->setObjectName(QStringLiteral("AdsConnection1"));
    AdsConnection1->setAdsServerTypes(stADS_REMOTE | stADS_LOCAL);
    // AdsConnection1 prompts and holds no login; AdsConnection2 below does not prompt and holds
    // the user that makeDictionary adds. The tests rely on this difference.
    AdsConnection1->setLoginPrompt(true);
    AdsConnection2 = new TAdsConnection(&form);
    AdsConnection2->setObjectName(QStringLiteral("AdsConnection2"));
    AdsConnection2->setAdsServerTypes(stADS_REMOTE | stADS_LOCAL);
    AdsConnection2->setLoginPrompt(false);
    AdsConnection2->setUsername("user");
    AdsConnection2->setPassword("secret");

    AdsTable1 = new TAdsTable(&form);
    AdsTable1->setObjectName(QStringLiteral("AdsTable1"));
    AdsTable1->setAdsConnection(AdsConnection1);
    AdsTable1->setDatabaseName(QStringLiteral("AdsConnection1"));
    AdsTable1->setTableName("MWDBLIST.ADT");
    AdsTable2 = new TAdsTable(&form);
    AdsTable2->setObjectName(QStringLiteral("AdsTable2"));
    AdsTable2->setAdsConnection(AdsConnection2);
    AdsTable2->setDatabaseName(QStringLiteral("AdsConnection2"));
    AdsTable2->setTableName("MWTRN.ADT");

    // The queries are bound by database name alone. Their place after AdsTable2, with delMWALL
    // first, fixes the order of AdsConnection2's bound list, which the disconnect test checks.
    delMWALL = new TAdsQuery(&form);
    delMWALL->setObjectName(QStringLiteral("delMWALL"));
    delMWALL->setDatabaseName(QStringLiteral("AdsConnection2"));
    delMWALL->setSQL(testkit::deleteZeroAllowedLines());
    updtProv = new TAdsQuery(&form);
    updtProv->setObjectName(QStringLiteral("updtProv"));
    updtProv->setDatabaseName(QStringLiteral("AdsConnection2"));
    updtProv->setSQL(testkit::fillProviderLines());
}

AdsFixture::~AdsFixture() {
    // The connector holds a pointer to this fixture; left in place, a later connect would write
    // into a destroyed object.
    TAdsConnection::setStoreConnector({});
}

std::string AdsFixture::folder() const {
    return m_dir.path().toStdString();
}

std::string AdsFixture::file(const std::string& name) const {
    return folder() + "/" + name;
}

// Rows are named by position: two paths give the names P1 and P2.
void AdsFixture::makePracticeList(const std::vector<std::string>& dataPaths) {
    store::TableDefinition definition{
        "MWDBLIST", {text("Data Path", 80), text("Name", 20)}, {}, 1252};
    std::vector<std::vector<store::Value>> rows;
    int n = 1;
    for (const auto& path : dataPaths)
        rows.push_back({valueOf(path), store::Value{"P" + std::to_string(n++)}});
    store::TableFileWriter::create(file("MWDBLIST.ADT"), definition, rows);
}

// Each row gets the same date and a null entry number, which the store fills in, counting from 1.
// The column order here is the order in storedRows: {"C1", 1, "DR1", "P1", "A"} as the first row
// reads back as C1|1|2020-01-02|1|DR1|P1|A.
void AdsFixture::makeTransactions(const std::vector<Transaction>& rows) {
    store::TableDefinition definition{
        "MWTRN",
        {text("Chart Number", 8), of("Case Number", store::ColumnKind::Integer),
         of("Date From", store::ColumnKind::Date), of("Entry Number", store::ColumnKind::AutoInc),
         text("Attending Provider", 5), text("Procedure Code", 10), text("Transaction Type", 1)},
        {{"idxProcedure", {"Procedure Code"}},
         {"idxProvider", {"Attending Provider"}},
         {"idxType", {"Transaction Type"}},
         {"Primary", {"Chart Number", "Case Number"}}},
        1252};
    std::vector<std::vector<store::Value>> values;
    for (const auto& row : rows)
        values.push_back({valueOf(row.chart), store::Value{row.caseNumber},
                          store::Value{std::string("2020-01-02")}, store::Value{},
                          valueOf(row.provider), valueOf(row.procedure), valueOf(row.type)});
    store::TableFileWriter::create(file("MWTRN.ADT"), definition, values);
}

// Rows are chart, case number and provider, where an empty provider is stored as null.
void AdsFixture::makeCases(
    const std::vector<std::tuple<std::string, std::int64_t, std::string>>& rows) {
    store::TableDefinition definition{"MWCAS",
                                      {text("Chart Number", 8),
                                       of("Case Number", store::ColumnKind::Integer),
                                       text("Assigned Provider", 5)},
                                      {},
                                      1252};
    std::vector<std::vector<store::Value>> values;
    for (const auto& [chart, caseNumber, provider] : rows)
        values.push_back({valueOf(chart), store::Value{caseNumber}, valueOf(provider)});
    store::TableFileWriter::create(file("MWCAS.ADT"), definition, values);
}

// Every row has the code "C" and differs only in its amount; a missing amount is stored as null,
// which is distinct from 0.
void AdsFixture::makeAllowed(const std::vector<std::optional<double>>& amounts) {
    store::TableDefinition definition{
        "MWALL", {text("Code", 5), of("Amount", store::ColumnKind::Money)}, {}, 1252};
    std::vector<std::vector<store::Value>> values;
    for (const auto& amount : amounts)
        values.push_back(
            {store::Value{std::string("C")}, amount ? store::Value{*amount} : store::Value{}});
    store::TableFileWriter::create(file("MWALL.ADT"), definition, values);
}

void AdsFixture::makeDictionary(const std::optional<std::string>& defaultIndex) {
    auto dictionary = store::DictionaryFile::create(file("MWDDF.ADD"));
    // The lowest password cost is enough for a test user.
    dictionary.addUser("user", "secret", store::PasswordCost::Minimum);
    // Only MWTRN can be given a default index; the other three tables are listed without one.
    dictionary.addTable({"MWTRN", "MWTRN.ADT", defaultIndex});
    dictionary.addTable({"MWDBLIST", "MWDBLIST.ADT", std::nullopt});
    dictionary.addTable({"MWCAS", "MWCAS.ADT", std::nullopt});
    dictionary.addTable({"MWALL", "MWALL.ADT", std::nullopt});
}

std::vector<std::string> storedRows(const std::string& folder, const std::string& tableFile) {
    auto connection = store::Connection::connect({folder, "", "", store::ServerLocal});
    auto table = connection->openTable(folder + "/" + tableFile);
    auto cursor = table->openCursor("");
    std::vector<std::string> result;
    // Reads at most 1000 rows, so a test's table must stay below that to be seen whole.
    for (const auto& row : cursor->first(1000))
        result.push_back(testkit::rowText(row.values));
    connection->disconnect();
    return result;
}

// Walks the data set itself and leaves it at the end, so a caller that needs the row again must
// move back. With P1, P2 and P3 and the second row current, the result is "P2,P3".
std::string columnFromHere(TDataSet& dataSet, const char* fieldName) {
    std::string text;
    TField* field = dataSet.fieldByName(QString::fromLatin1(fieldName));
    while (!dataSet.eof()) {
        if (!text.empty())
            text += ",";
        text += field->asString();
        dataSet.next();
    }
    return text;
}

} // namespace adstest
