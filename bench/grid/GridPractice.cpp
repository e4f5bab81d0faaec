/*
 * Makes the practices on disk and drives a live grid over them. practiceFolder hands back a cached
 * folder, building it only when its completion mark is absent; a GridWindow then wires connection,
 * table, data source and grid over that folder. The constructor does not open the table: callers
 * open it, send keys, force paints and drain the event loop, and decide which of these steps fall
 * inside their timing.
 */
#include "GridPractice.h"

#include "SampleStore.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTable.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "dbctrls/DBGrid.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace gridbench {

std::string practiceFolder(std::int64_t transactions) {
    namespace fs = std::filesystem;
    const std::string folder =
        std::string(BRENLO_BENCH_CACHE) + "/grid-practice-" + std::to_string(transactions);
    // The mark is written after the tables, so a folder left half made by an interrupted run has
    // none and is removed and built again.
    const std::string mark = folder + "/complete";
    if (fs::exists(mark))
        return folder;
    std::fprintf(stderr, "making a practice of %lld transactions in %s ...\n",
                 static_cast<long long>(transactions), folder.c_str());
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start the process that makes the practice");
    if (child == 0) {
        try {
            fs::remove_all(folder);
            fs::create_directories(folder);
            sample::writePracticeTables(folder, transactions, 42);
            if (std::FILE* f = std::fopen(mark.c_str(), "w"))
                std::fclose(f);
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be flushed twice.
            _exit(0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The mark is checked as well as the exit code, because the child still exits with 0 when it
    // cannot create the mark.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(mark))
        throw std::runtime_error("making the practice failed");
    return folder;
}

namespace {

// A size of 0 leaves the field's own default size alone.
template <typename Field> void addField(TAdsTable* table, const char* name, int size = 0) {
    auto* field = new Field(table);
    field->setFieldName(QString::fromLatin1(name));
    if (size > 0)
        field->setSize(size);
    field->setDataSet(table);
}

} // namespace

GridWindow::GridWindow(const std::string& folder) : m_window(std::make_unique<QWidget>()) {
    m_window->resize(870, 606);
    m_connection = new TAdsConnection(m_window.get());
    m_connection->setObjectName("AdsConnection2");
    m_connection->setAdsServerTypes(stADS_REMOTE | stADS_LOCAL);
    m_connection->setLoginPrompt(false);
    m_connection->setConnectPath(folder + "/");
    m_table = new TAdsTable(m_window.get());
    m_table->setObjectName("AdsTable2");
    m_table->setAdsConnection(m_connection);
    m_table->setDatabaseName("AdsConnection2");
    m_table->setTableName("MWTRN.ADT");
    addField<TStringField>(m_table, "Chart Number", 8);
    addField<TIntegerField>(m_table, "Case Number");
    addField<TDateField>(m_table, "Date From");
    addField<TAutoIncField>(m_table, "Entry Number");
    addField<TStringField>(m_table, "Attending Provider", 5);
    addField<TStringField>(m_table, "Procedure Code", 10);
    addField<TStringField>(m_table, "Transaction Type", 1);
    m_source = new TDataSource(m_window.get());
    m_source->setDataSet(m_table);
    m_grid = new TDBGrid(m_window.get());
    m_grid->setGeometry(8, 240, 833, 120);
    m_grid->setDataSource(m_source);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        throw std::runtime_error("the window was not shown");
}

GridWindow::~GridWindow() {
    // Runs while the window and its children still exist, so the grid lets go of the data source
    // before either is destroyed.
    m_grid->setDataSource(nullptr);
}

void GridWindow::key(int key, bool control) {
    // The key goes to the grid's focus proxy, the widget that takes keyboard focus for it.
    QTest::keyClick(m_grid->focusProxy(), static_cast<Qt::Key>(key),
                    control ? Qt::ControlModifier : Qt::NoModifier);
}

void GridWindow::paint() {
    m_grid->repaint();
    m_grid->cellArea()->repaint();
}

void GridWindow::idle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace gridbench
