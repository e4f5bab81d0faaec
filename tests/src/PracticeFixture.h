// A small root data folder for the window tests: a practice list MWDBLIST.ADT whose rows name
// practice folders, practices with a data dictionary (user "user") and as free tables, each
// with MWTRN.ADT (the four indexes), MWCAS.ADT and MWALL.ADT. A registry file naming the
// root, read through WINEPREFIX, completes it.
#pragma once

#include "store/Store.h"

#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

struct TransactionRow {
    std::string chart;
    std::int64_t caseNumber;
    std::string date;
    std::optional<std::string> provider; // nullopt: null
    std::string procedure;
    std::string type;
};

struct CaseRow {
    std::string chart;
    std::int64_t caseNumber;
    std::optional<std::string> provider;
};

class PracticeFixture {
public:
    PracticeFixture();

    std::string root() const { return m_dir.path().toStdString(); }
    std::string path(const std::string& relative) const { return root() + "/" + relative; }

    // A practice folder with its three tables; with a dictionary when `password` is given.
    std::string addPractice(const std::string& folder, const std::vector<TransactionRow>& trn,
                            const std::vector<CaseRow>& cases,
                            const std::vector<std::optional<double>>& allowedAmounts,
                            const std::optional<std::string>& password = std::nullopt,
                            const std::optional<std::string>& defaultIndex = std::nullopt);
    // The practice list at the root: one row per data path (null when nullopt).
    void writePracticeList(const std::vector<std::optional<std::string>>& dataPaths,
                           int dataPathWidth = 80);
    // A registry file under the fixture that holds "Root Data Path" = value, and WINEPREFIX
    // set to its folder.
    void writeRegistry(const std::string& rootDataPath);

    // Reads a column of a table file as text lines ("<null>" for null), in row id order.
    std::vector<std::string> column(const std::string& tableFile, const std::string& name) const;
    // Runs SQL on a table file directly, as another program would.
    void execute(const std::string& tableFile, const std::string& sql) const;

    static std::vector<TransactionRow> sampleTransactions();
    static std::vector<CaseRow> sampleCases();

private:
    QTemporaryDir m_dir;
};
