/*
 * Times and measures Qt's stock model and view over one table file. A SqlView keeps its window and
 * database connection for its whole life, while open and close create and drop the model, so each
 * round starts with no rows fetched. The benchmarks repeat that cycle with the clean-up outside
 * the timing; memoryProbe goes through it once and never closes the model before its last reading.
 */
#include "SqlModelBench.h"

#include "ProcessStatus.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace sqlmodelbench {

namespace {

const char* const kQuery =
    "SELECT \"Chart Number\", \"Case Number\", \"Date From\", \"Entry Number\", "
    "\"Attending Provider\", \"Procedure Code\", \"Transaction Type\" FROM MWTRN";

void idle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class SqlView {
public:
    explicit SqlView(const std::string& tableFile) {
        // The object's address makes the connection name unique among views alive at the same
        // time, as Qt keeps connections in one table by name.
        m_name = QStringLiteral("bench-%1").arg(reinterpret_cast<quintptr>(this));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QString::fromStdString(tableFile));
        if (!db.open())
            throw std::runtime_error("Qt's SQLite driver cannot open the table");
        m_view = std::make_unique<QTableView>();
        m_view->resize(833, 120);
        m_view->show();
        (void)QTest::qWaitForWindowExposed(m_view.get());
    }
    // The order matters: the model holds a query on the connection, so it must go before
    // removeDatabase, and the view goes before the model it shows.
    ~SqlView() {
        m_view.reset();
        m_model.reset();
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    void open() {
        m_model = std::make_unique<QSqlQueryModel>();
        m_model->setQuery(QSqlQuery(QString::fromLatin1(kQuery), QSqlDatabase::database(m_name)));
        m_view->setModel(m_model.get());
        m_view->setCurrentIndex(m_model->index(0, 0));
    }
    void close() {
        m_view->setModel(nullptr);
        m_model.reset();
    }
    // Ctrl+End until the view's current row is the model's true last row.
    void toLastRow() {
        // Each fetchMore adds one batch, so the loop runs until the query is exhausted and the key
        // press then lands on the real last row.
        while (m_model->canFetchMore())
            m_model->fetchMore();
        QTest::keyClick(m_view.get(), Qt::Key_End, Qt::ControlModifier);
    }
    void paint() { m_view->viewport()->repaint(); }
    // Counts the rows fetched so far, not the rows in the table, which is why LastRow can use it
    // to prove that everything was read.
    int rows() const { return m_model ? m_model->rowCount() : 0; }

private:
    QString m_name;
    std::unique_ptr<QTableView> m_view;
    std::unique_ptr<QSqlQueryModel> m_model;
};

} // namespace

// The names line up with the store's: "FirstScreen/qt-sql/10000" becomes the baseline of
// "FirstScreen/store/10000". The lambdas copy their arguments because they run after this function
// has returned.
void registerBenchmarks(std::int64_t rows, const std::string& tableFile) {
    const std::string n = "/" + std::to_string(rows);
    benchmark::RegisterBenchmark(("FirstScreen/qt-sql" + n).c_str(), [tableFile](
                                                                         benchmark::State& state) {
        SqlView view(tableFile);
        for (auto _ : state) {
            view.open();
            view.paint();
            state.PauseTiming();
            view.close();
            idle();
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);
    // Opening the query is left out of the time here; only fetching the rows, the jump and the
    // paint count. The fixed iteration count keeps the large table affordable: 1000000 rows give 3
    // rounds, 10000 rows give 10.
    benchmark::RegisterBenchmark(("LastRow/qt-sql" + n).c_str(),
                                 [tableFile, rows](benchmark::State& state) {
                                     SqlView view(tableFile);
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         view.open();
                                         idle();
                                         state.ResumeTiming();
                                         view.toLastRow();
                                         view.paint();
                                         state.PauseTiming();
                                         if (view.rows() != rows)
                                             state.SkipWithError(
                                                 "the model did not reach the last row");
                                         view.close();
                                         idle();
                                         state.ResumeTiming();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rows > 100000 ? 3 : 10);
}

// The first reading comes after the window and connection exist but before the query, so the
// difference between the two covers the model, its fetched rows and the painting.
int memoryProbe(const std::string& tableFile) {
    auto resident = [&] { return processStatusKiB("VmRSS"); };
    SqlView view(tableFile);
    idle();
    const long before = resident();
    view.open();
    view.paint();
    idle();
    view.toLastRow();
    view.paint();
    idle();
    const long after = resident();
    // VmHWM: the peak of this process image (getrusage's would keep the parent's across exec).
    std::printf("%ld %ld %ld\n", before, after, processStatusKiB("VmHWM"));
    return 0;
}

} // namespace sqlmodelbench
