// Small stores for the Advantage components' tests, in a temporary folder: the practice list
// MWDBLIST.ADT, the transactions MWTRN.ADT with its four indexes, MWCAS and MWALL, and on demand
// a dictionary MWDDF.ADD (user "user", password "secret"). A window-like owner holds the
// components under the names the main window gives them. A recording store connector shows
// what each connect sent.
#pragma once

#include "ads/AdsConnection.h"
#include "ads/AdsQuery.h"
#include "ads/AdsTable.h"
#include "store/Store.h"
#include "testkit/ErrorText.h"

#include <QObject>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

namespace adstest {

struct Transaction {
    std::string chart;
    std::int64_t caseNumber;
    std::string provider; // "" for null
    std::string procedure;
    std::string type;
};

class AdsFixture {
public:
    AdsFixture();
    ~AdsFixture();
    std::string folder() const; // native, no final "/"
    std::string file(const std::string& name) const;

    void makePracticeList(const std::vector<std::string>& dataPaths);
    void makeTransactions(const std::vector<Transaction>& rows);
    void makeCases(const std::vector<std::tuple<std::string, std::int64_t, std::string>>& rows);
    void makeAllowed(const std::vector<std::optional<double>>& amounts);
    // MWDDF.ADD listing MWTRN (with its default index, if any) and MWDBLIST.
    void makeDictionary(const std::optional<std::string>& defaultIndex);

    // What the store saw at each connect; the connector passes on to the real store.
    std::vector<store::ConnectOptions> connects;

    // The components, owned by `form` under their window names.
    QObject form;
    TAdsConnection* AdsConnection1;
    TAdsConnection* AdsConnection2;
    TAdsTable* AdsTable1;
    TAdsTable* AdsTable2;
    TAdsQuery* delMWALL;
    TAdsQuery* updtProv;

private:
    QTemporaryDir m_dir;
};

// The rows of a native table file, read with a connection of their own: "v1|v2|..." by row.
std::vector<std::string> storedRows(const std::string& folder, const std::string& tableFile);
// The values of one field of the open data set, row by row from the current one to the end.
std::string columnFromHere(TDataSet& dataSet, const char* fieldName);
using testkit::classOf;
using testkit::errorOf;

} // namespace adstest
