// Small stores for the store's tests: a temporary folder holding free tables (and, on demand,
// a data dictionary), made with the store's own writer, plus helpers that turn rows into one
// comparable text.
#pragma once

#include "store/DictionaryFile.h"
#include "store/Store.h"
#include "store/TableDefinition.h"
#include "store/TableFileWriter.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace storetest {

// MWTRN-like: "Chart Number" text 8, "Case Number" integer, "Entry Number" autoinc,
// "Attending Provider" text 5, "Amount" money; indexes idxProvider ("Attending Provider")
// and Primary ("Chart Number", "Case Number").
store::TableDefinition transactionTable();
// MWCAS-like: "Chart Number" text 8, "Case Number" integer, "Assigned Provider" text 5; index
// Primary ("Chart Number", "Case Number").
store::TableDefinition caseTable();
// MWALL-like: "Chart Number" text 8, "Amount" money; no index.
store::TableDefinition allowedTable();

class StoreFixture {
public:
    StoreFixture();
    std::string folder() const; // native, no final "/"
    std::string file(const std::string& name) const;
    void makeTable(const std::string& fileName, const store::TableDefinition& definition,
                   const std::vector<std::vector<store::Value>>& rows = {});
    // A dictionary MWDDF.ADD listing `tables` (file NAME.ADT beside it), user "user" with
    // password "secret", made at the cheapest hash cost.
    void makeDictionary(const std::vector<std::string>& tables,
                        const std::string& fileName = "MWDDF.ADD");
    std::unique_ptr<store::Connection> connectFolder() const;
    std::unique_ptr<store::Connection>
    connectDictionary(const std::string& fileName = "MWDDF.ADD") const;

private:
    QTemporaryDir m_dir;
};

std::string text(const store::Value& value);
// "id:v1|v2|..." per row, rows joined by "; ".
std::string rowsText(const std::vector<store::Row>& rows);
// The row ids alone, joined by ",".
std::string idsText(const std::vector<store::Row>& rows);

} // namespace storetest
