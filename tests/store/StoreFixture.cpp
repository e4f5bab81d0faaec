/*
 * Builds small stores on disk for tests and turns what they read back into short strings to
 * compare. The table definitions describe the columns and indexes, makeTable writes them with
 * their rows into the fixture's folder, and makeDictionary can then register those files under
 * table names. After that a test connects to the bare folder or through the dictionary. The text
 * functions give values and rows one fixed form, so an expected result can be written as a single
 * literal.
 */
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace storetest {

using store::Column;
using store::ColumnKind;

// Tests address these columns by position, for example 3 for the provider, so a new column belongs
// at the end.
store::TableDefinition transactionTable() {
    store::TableDefinition definition;
    definition.name = "MWTRN";
    definition.columns = {
        Column{"Chart Number", ColumnKind::Text, 8},
        Column{"Case Number", ColumnKind::Integer, 0},
        Column{"Entry Number", ColumnKind::AutoInc, 0},
        Column{"Attending Provider", ColumnKind::Text, 5},
        Column{"Amount", ColumnKind::Money, 0},
    };
    definition.indexes = {
        {"idxProvider", {"Attending Provider"}},
        {"Primary", {"Chart Number", "Case Number"}},
    };
    return definition;
}

// Chart Number and Case Number have the same kinds and widths as in transactionTable, since the
// fill statement joins the two tables on that pair.
store::TableDefinition caseTable() {
    return {"MWCAS",
            {Column{"Chart Number", ColumnKind::Text, 8},
             Column{"Case Number", ColumnKind::Integer, 0},
             Column{"Assigned Provider", ColumnKind::Text, 5}},
            {{"Primary", {"Chart Number", "Case Number"}}},
            1252};
}

store::TableDefinition allowedTable() {
    return {"MWALL",
            {Column{"Chart Number", ColumnKind::Text, 8}, Column{"Amount", ColumnKind::Money, 0}},
            {},
            1252};
}

StoreFixture::StoreFixture() {
    // A constructor cannot use the ASSERT_ macros, because they return from the function, so a
    // failure here is recorded and the test goes on.
    EXPECT_TRUE(m_dir.isValid());
}

std::string StoreFixture::folder() const {
    return m_dir.path().toStdString();
}

std::string StoreFixture::file(const std::string& name) const {
    return folder() + "/" + name;
}

// Each row lists its values in the order of the definition's columns, with an empty Value for
// null.
void StoreFixture::makeTable(const std::string& fileName, const store::TableDefinition& definition,
                             const std::vector<std::vector<store::Value>>& rows) {
    store::TableFileWriter::create(file(fileName), definition, rows);
}

void StoreFixture::makeDictionary(const std::vector<std::string>& tables,
                                  const std::string& fileName) {
    auto dictionary = store::DictionaryFile::create(file(fileName));
    // The user and password must stay the same as those connectDictionary sends.
    dictionary.addUser("user", "secret", store::PasswordCost::Minimum);
    // Each name is paired with the file of that name plus .ADT: "MWALL" stands for "MWALL.ADT" in
    // the same folder.
    for (const std::string& table : tables)
        dictionary.addTable({table, table + ".ADT", std::nullopt});
}

std::unique_ptr<store::Connection> StoreFixture::connectFolder() const {
    return store::Connection::connect({folder(), "", "", store::ServerLocal | store::ServerRemote});
}

std::unique_ptr<store::Connection>
StoreFixture::connectDictionary(const std::string& fileName) const {
    return store::Connection::connect(
        {file(fileName), "user", "secret", store::ServerLocal | store::ServerRemote});
}

// Strings are quoted so that an empty one ('') differs from null. With null, string and integer
// handled first, only a double is left for std::get at the end.
std::string text(const store::Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        return "null";
    if (const auto* s = std::get_if<std::string>(&value))
        return "'" + *s + "'";
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    char buffer[64];
    // %g keeps six significant digits and drops trailing zeros: 12.5 stays "12.5", but 1.0 becomes
    // "1", the same text as the integer 1.
    std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(value));
    return buffer;
}

// Gives each row as its id, a colon and its values split by bars, as in "2:'B'|null; 3:'C'|12.5".
// No rows give an empty string.
std::string rowsText(const std::vector<store::Row>& rows) {
    std::string result;
    for (const store::Row& row : rows) {
        if (!result.empty())
            result += "; ";
        result += std::to_string(row.id) + ":";
        for (std::size_t i = 0; i < row.values.size(); ++i)
            result += (i ? "|" : "") + text(row.values[i]);
    }
    return result;
}

// Lists only the ids, as in "1,4,2", for tests that care about the order of rows and not their
// values.
std::string idsText(const std::vector<store::Row>& rows) {
    std::string result;
    for (const store::Row& row : rows)
        result += (result.empty() ? "" : ",") + std::to_string(row.id);
    return result;
}

} // namespace storetest
