// The practice the grid benchmarks open: a folder of free tables made by the sample code with
// `transactions` rows in MWTRN.ADT, built once under the build folder (bench-cache/) and kept,
// and a window with the transactions grid on it as the main window has it: TAdsConnection,
// TAdsTable "MWTRN.ADT" with its seven persistent fields, a data source and an 833 x 120 grid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QWidget;
class TAdsConnection;
class TAdsTable;
class TDataSource;
class TDBGrid;

namespace gridbench {

// The folder; made (in a child process, so that making it adds nothing to this process's
// peak memory) when missing.
std::string practiceFolder(std::int64_t transactions);

class GridWindow {
public:
    explicit GridWindow(const std::string& folder);
    ~GridWindow();

    TAdsTable& table() { return *m_table; }
    TDBGrid& grid() { return *m_grid; }
    // The operator's key, sent to the grid's cells.
    void key(int key, bool control);
    // Paints the grid now, as the first screen after a change.
    void paint();
    // Lets the event loop run what waits (paints, the scroll bar's exact place).
    static void idle();

private:
    std::unique_ptr<QWidget> m_window;
    TAdsConnection* m_connection = nullptr;
    TAdsTable* m_table = nullptr;
    TDataSource* m_source = nullptr;
    TDBGrid* m_grid = nullptr;
};

} // namespace gridbench
