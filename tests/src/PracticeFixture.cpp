/*
 * Builds the files that the tests open, in a temporary folder of its own: practices with three
 * tables and an optional dictionary, the practice list, and a registry file that gives the root
 * data path. Tables are written through TableFileWriter but read back and altered with plain
 * SQLite, so a test sees what is really stored. That relies on each file holding a table with the
 * file's base name. The sample transactions and cases belong together and are linked by chart and
 * case number. Setup that fails throws std::runtime_error.
 */
#include "PracticeFixture.h"

#include "store/DictionaryFile.h"
#include "store/TableFileWriter.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

using namespace store;

namespace {

// Keeps a missing text apart from an empty one: nullopt becomes an empty Value, "" stays a text.
// The sample rows use both.
Value text(const std::optional<std::string>& v) {
    return v ? Value{*v} : Value{};
}

} // namespace

PracticeFixture::PracticeFixture() {
    // Throwing here means that no fixture exists without its folder, so the other methods need not
    // check for it.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

// Writes the tables first and then, if a password is given, the dictionary that lists them by file
// names without a folder. Without a password there is no dictionary and `defaultIndex` has no
// effect. Returns the full path of the practice's folder.
std::string PracticeFixture::addPractice(const std::string& folder,
                                         const std::vector<TransactionRow>& trn,
                                         const std::vector<CaseRow>& cases,
                                         const std::vector<std::optional<double>>& allowedAmounts,
                                         const std::optional<std::string>& password,
                                         const std::optional<std::string>& defaultIndex) {
    const std::string dir = path(folder);
    QDir().mkpath(QString::fromStdString(dir));

    // The rows below are plain lists of values, so a column that is added or moved here has to be
    // added or moved there too.
    TableDefinition mwtrn{"MWTRN",
                          {{"Chart Number", ColumnKind::Text, 8},
                           {"Case Number", ColumnKind::Integer, 0},
                           {"Date From", ColumnKind::Date, 0},
                           {"Entry Number", ColumnKind::AutoInc, 0},
                           {"Attending Provider", ColumnKind::Text, 5},
                           {"Procedure Code", ColumnKind::Text, 10},
                           {"Transaction Type", ColumnKind::Text, 1},
                           {"Amount", ColumnKind::Money, 0}},
                          {{"idxProcedure", {"Procedure Code"}},
                           {"idxProvider", {"Attending Provider"}},
                           {"idxType", {"Transaction Type"}},
                           {"Primary", {"Chart Number", "Case Number", "Entry Number"}}}};
    std::vector<std::vector<Value>> trnRows;
    // The fourth value, for the AutoInc column "Entry Number", is left empty, and each amount is
    // 10.0.
    for (const TransactionRow& r : trn)
        trnRows.push_back(
            {r.chart, r.caseNumber, r.date, Value{}, text(r.provider), r.procedure, r.type, 10.0});
    TableFileWriter::create(dir + "/MWTRN.ADT", mwtrn, trnRows);

    TableDefinition mwcas{"MWCAS",
                          {{"Chart Number", ColumnKind::Text, 8},
                           {"Case Number", ColumnKind::Integer, 0},
                           {"Assigned Provider", ColumnKind::Text, 5},
                           {"Description", ColumnKind::Text, 30}},
                          {}};
    std::vector<std::vector<Value>> casRows;
    for (const CaseRow& c : cases)
        casRows.push_back({c.chart, c.caseNumber, text(c.provider), std::string("case")});
    TableFileWriter::create(dir + "/MWCAS.ADT", mwcas, casRows);

    TableDefinition mwall{
        "MWALL", {{"Code", ColumnKind::Text, 10}, {"Amount", ColumnKind::Money, 0}}, {}};
    std::vector<std::vector<Value>> allRows;
    // Each row has the code "P1"; only the amount differs, and nullopt leaves it empty.
    for (const auto& amount : allowedAmounts)
        allRows.push_back({std::string("P1"), amount ? Value{*amount} : Value{}});
    TableFileWriter::create(dir + "/MWALL.ADT", mwall, allRows);

    if (password) {
        DictionaryFile dictionary = DictionaryFile::create(dir + "/MWDDF.ADD");
        dictionary.addUser("user", *password, PasswordCost::Minimum);
        dictionary.addTable({"MWTRN", "MWTRN.ADT", defaultIndex});
        dictionary.addTable({"MWCAS", "MWCAS.ADT", std::nullopt});
        dictionary.addTable({"MWALL", "MWALL.ADT", std::nullopt});
    }
    return dir;
}

void PracticeFixture::writePracticeList(const std::vector<std::optional<std::string>>& dataPaths,
                                        int dataPathWidth) {
    TableDefinition list{"MWDBLIST",
                         {{"Practice Name", ColumnKind::Text, 30},
                          {"Data Path", ColumnKind::Text, dataPathWidth},
                          {"Practice Code", ColumnKind::Integer, 0}},
                         {}};
    std::vector<std::vector<Value>> rows;
    std::int64_t code = 1;
    // The values in braces are evaluated from left to right, so the name takes `code` before
    // code++ raises it: the first row is "Practice 1" with code 1, the second "Practice 2" with
    // code 2.
    for (const auto& p : dataPaths)
        rows.push_back({std::string("Practice ") + std::to_string(code), text(p), code++});
    const std::string file = path("MWDBLIST.ADT");
    // A test may write the list more than once, and each call has to start from a new file.
    // Removing a file that is not there does no harm.
    QFile::remove(QString::fromStdString(file));
    TableFileWriter::create(file, list, rows);
}

// Makes a Wine prefix that holds just user.reg and points WINEPREFIX at it. The variable belongs
// to the whole process and is not put back here, so it outlives this call.
void PracticeFixture::writeRegistry(const std::string& rootDataPath) {
    const std::string prefix = path("wine");
    QDir().mkpath(QString::fromStdString(prefix));
    std::string escaped;
    // Inside a quoted registry string a backslash starts an escape and a quote ends the text, so
    // both get a backslash in front: "C:\A" is written as "C:\\A".
    for (char c : rootDataPath) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    QFile file(QString::fromStdString(prefix + "/user.reg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the registry file");
    file.write(
        "WINE REGISTRY Version 2\n\n[Software\\\\Zudoriva] 1700000000\n\"Root Data Path\"=\"");
    file.write(escaped.c_str());
    file.write("\"\n");
    file.close();
    setenv("WINEPREFIX", prefix.c_str(), 1);
}

// Gives a column as texts in the order of the row ids, which no index changes. A null becomes
// "<null>", so it differs from an empty text. If the query cannot be prepared, the result is an
// empty list and not an exception.
std::vector<std::string> PracticeFixture::column(const std::string& tableFile,
                                                 const std::string& name) const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tableFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed all
        // the same.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + tableFile);
    }
    // The table's name comes from the file's: "/tmp/x/MWDBLIST.ADT" gives "MWDBLIST". The name is
    // cut at its first dot.
    std::string base = tableFile.substr(tableFile.find_last_of('/') + 1);
    base = base.substr(0, base.find('.'));
    // The quotes are needed because column names such as "Data Path" contain blanks.
    const std::string sql = "SELECT \"" + name + "\" FROM \"" + base + "\" ORDER BY rowid";
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> values;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The pointer is valid only until the next step, so the text is copied at once.
            const unsigned char* v = sqlite3_column_text(stmt, 0);
            values.push_back(v ? reinterpret_cast<const char*>(v) : "<null>");
        }
    }
    // The statement has to go first, since sqlite3_close refuses a connection that still has one.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

void PracticeFixture::execute(const std::string& tableFile, const std::string& sql) const {
    sqlite3* db = nullptr;
    // Opened without the create flag, so a wrong path fails and does not leave a new, empty
    // database behind.
    const bool opened =
        sqlite3_open_v2(tableFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const bool done =
        opened && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing comes before the throw, so the handle is released on success and on failure alike.
    sqlite3_close(db);
    if (!done)
        throw std::runtime_error("cannot run '" + sql + "' on " + tableFile);
}

// Together with sampleCases this covers the ways a provider can be present or lacking. AAA01 has
// one row with its own provider and one without, BBB02 has an empty one while its case names DR8,
// CCC03 has none and its case an empty one, and DDD04 points to case 9, which does not exist.
std::vector<TransactionRow> PracticeFixture::sampleTransactions() {
    return {
        {"AAA01", 1, "2024-01-05", std::string("DR1"), "99213", "C"},
        {"AAA01", 1, "2024-01-06", std::nullopt, "99214", "P"},
        {"BBB02", 2, "2024-02-01", std::string(""), "80050", "C"},
        {"CCC03", 3, "2024-03-01", std::nullopt, "10060", "A"},
        {"DDD04", 9, "2024-04-01", std::nullopt, "20000", "C"},
    };
}

// There is no row for DDD04 with case 9. Adding one would take away the only transaction without a
// case.
std::vector<CaseRow> PracticeFixture::sampleCases() {
    return {
        {"AAA01", 1, std::string("DR7")},
        {"BBB02", 2, std::string("DR8")},
        {"CCC03", 3, std::string("")},
    };
}
