#include "WindowBench.h"

#include "ProcessStatus.h"

#include "SampleStore.h"
#include "SampleTables.h"
#include "Unit1.h"

#include "ads/AdsTable.h"
#include "rtl/StrUtils.h"
#include "store/TableFileWriter.h"
#include "ui/ModalSeam.h"

#include "ansi/CodePage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace windowbench {

namespace {

const std::string kCache = BRENLO_BENCH_CACHE;

void idle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Both sides run in the journal mode and durability the store's files use: the rollback
// journal, synchronous FULL.
void useStoreJournal(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 5000);
}

// A root data folder whose practice list holds `rows` rows, each naming the same small
// practice of free tables (so that a move of the list opens real data).
std::string listRoot(std::int64_t rows) {
    namespace fs = std::filesystem;
    const std::string root = kCache + "/list-" + std::to_string(rows);
    if (fs::exists(root + "/complete"))
        return root;
    fs::remove_all(root);
    fs::create_directories(root + "/PRACTICE1");
    sample::writePracticeTables(root + "/PRACTICE1", 100, 7);
    store::TableFileWriter writer(root + "/MWDBLIST.ADT", sample::practiceListTable());
    for (std::int64_t i = 1; i <= rows; ++i)
        writer.append({store::Value{"P" + std::to_string(i % 1000)},
                       store::Value{"Practice " + std::to_string(i)},
                       store::Value{root + "/Practice1/"}, store::Value{std::int64_t{1}}});
    writer.finish();
    sqlite3* db = nullptr;
    sqlite3_open_v2((root + "/MWDBLIST.ADT").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    useStoreJournal(db);
    sqlite3_close_v2(db);
    std::ofstream(root + "/complete") << "";
    return root;
}

// The operator's texts. Each run turns "Practice1" into "Practice2" in every row, or back,
// so that every row really changes: SQLite writes nothing for a row rewritten with the bytes
// it holds, and the durable commit would then cost nothing. Both sides share the file, so
// they share the note of which way it stands.
struct Texts {
    const char* oldText;
    const char* newText;
};

Texts nextTexts(std::int64_t rows) {
    static std::map<std::int64_t, bool> turned; // the list holds "Practice2"
    bool& now = turned[rows];
    const Texts texts = now ? Texts{"practice2", "Practice1"} : Texts{"practice1", "Practice2"};
    now = !now;
    return texts;
}

class Window {
public:
    explicit Window(const TPracticeDataSettings& settings = {}) {
        setModalAnswerer([this](const TModalRequest& request) {
            boxes += request.text.toStdString() + "\n";
            TModalAnswer answer;
            answer.modalResult = 1;
            return answer;
        });
        form = std::make_unique<TForm1>(settings);
        form->show();
        idle();
    }
    ~Window() {
        form.reset();
        setModalAnswerer({});
    }
    void openList(const std::string& root) {
        form->Edit1->setText(QString::fromStdString(root));
        form->click(form->Button2);
        idle();
        if (!form->AdsTable1->active())
            throw std::runtime_error("the practice list did not open: " + boxes);
    }
    std::unique_ptr<TForm1> form;
    std::string boxes;
};

void rewriteStore(benchmark::State& state, std::int64_t rows) {
    const std::string root = listRoot(rows);
    Window window;
    for (auto _ : state) {
        state.PauseTiming();
        const Texts texts = nextTexts(rows);
        window.form->Edit2->setText(QString::fromLatin1(texts.oldText));
        window.form->Edit3->setText(QString::fromLatin1(texts.newText));
        window.openList(root);
        state.ResumeTiming();
        window.form->Button1->click();
        idle(); // the grid's layout, which waits for the event loop, counts too
        state.PauseTiming();
        if (!window.form->AdsTable1->eof() || !window.boxes.empty())
            state.SkipWithError(("the rewrite did not reach the end: " + window.boxes).c_str());
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Raw SQLite doing the same work row by row: read the row, replace, update by row id, one
// durable commit per row.
void rewriteRaw(benchmark::State& state, std::int64_t rows) {
    const std::string file = listRoot(rows) + "/MWDBLIST.ADT";
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    useStoreJournal(db);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT rowid, \"Data Path\" FROM MWDBLIST WHERE rowid > ?1 ORDER BY rowid LIMIT 1", -1,
        &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE MWDBLIST SET \"Data Path\" = ?1 WHERE rowid = ?2", -1, &write,
                       nullptr);
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    const ansi::CodePage& codePage = ansi::CodePage::current();
    std::int64_t done = 0;
    for (auto _ : state) {
        const Texts texts = nextTexts(rows);
        std::int64_t id = 0;
        done = 0;
        for (;;) {
            sqlite3_step(begin);
            sqlite3_reset(begin);
            sqlite3_bind_int64(read, 1, id);
            if (sqlite3_step(read) != SQLITE_ROW) {
                sqlite3_reset(read);
                sqlite3_step(commit);
                sqlite3_reset(commit);
                break;
            }
            id = sqlite3_column_int64(read, 0);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
            const std::string path = text ? text : "";
            sqlite3_reset(read);
            const std::string result =
                StringReplace(path, texts.oldText, texts.newText,
                              TReplaceFlags{.replaceAll = false, .ignoreCase = true}, codePage);
            sqlite3_bind_text(write, 1, result.data(), static_cast<int>(result.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(write, 2, id);
            sqlite3_step(write);
            sqlite3_reset(write);
            sqlite3_step(commit);
            sqlite3_reset(commit);
            ++done;
        }
    }
    if (done != rows)
        state.SkipWithError("the raw run did not visit every row");
    for (sqlite3_stmt* statement : {read, write, begin, commit})
        sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    state.counters["rows"] = static_cast<double>(rows);
}

// A sample root of two practices of `transactions` rows: PRACTICE1 behind a data dictionary,
// PRACTICE2 of free tables.
struct TwoPractices {
    std::string root;
    std::string password;
};

TwoPractices twoPractices(std::int64_t transactions) {
    namespace fs = std::filesystem;
    TwoPractices made;
    made.root = kCache + "/two-practices-" + std::to_string(transactions);
    if (!fs::exists(made.root + "/complete")) {
        fs::remove_all(made.root);
        sample::SampleOptions options;
        options.root = made.root;
        options.practices = 2;
        options.transactions = transactions;
        sample::makeSampleStore(options);
        std::ofstream(made.root + "/complete") << "";
    }
    made.password = sample::readOrMakePassword(made.root + "/practice-password");
    return made;
}

// The window with the list open on the free-table practice, the dictionary practice opened
// once before (its login already paid).
std::unique_ptr<Window> windowOnTwoPractices(const TwoPractices& practices) {
    TPracticeDataSettings settings;
    settings.password = practices.password;
    auto window = std::make_unique<Window>(settings);
    window->openList(practices.root);
    TAdsTable* list = window->form->AdsTable1;
    list->first(); // the dictionary practice
    list->next();  // the free-table practice
    idle();
    if (!window->form->AdsTable2->active() || !window->boxes.empty())
        throw std::runtime_error("the practices did not open: " + window->boxes);
    return window;
}

// kind "store": the change onto the dictionary practice; "folder": onto the free-table one.
void rowChange(benchmark::State& state, std::int64_t transactions, bool ontoDictionary) {
    auto window = windowOnTwoPractices(twoPractices(transactions));
    TAdsTable* list = window->form->AdsTable1;
    for (auto _ : state) {
        state.PauseTiming();
        if (ontoDictionary)
            list->last();
        else
            list->first();
        idle();
        state.ResumeTiming();
        if (ontoDictionary)
            list->first();
        else
            list->last();
        idle();
    }
    if (!window->form->AdsTable2->active() || !window->boxes.empty())
        state.SkipWithError(("the practice did not open: " + window->boxes).c_str());
}

} // namespace

int dictionaryMemoryProbe() {
    auto window = windowOnTwoPractices(twoPractices(10000));
    // The peak is set back to what is resident now, so that the check of the first login
    // (its Argon2id memory) does not stand for the change measured.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = processStatusKiB("VmHWM");
    if (before > processStatusKiB("VmRSS") + 1024)
        return 1; // the peak could not be set back: no figure rather than a wrong one
    window->form->AdsTable1->first();
    idle();
    const long peak = processStatusKiB("VmHWM");
    std::printf("%ld %ld\n", before, peak);
    return window->form->AdsTable2->active() ? 0 : 1;
}

void registerBenchmarks() {
    for (const std::int64_t rows : {std::int64_t{10000}, std::int64_t{100000}}) {
        const int iterations = rows > 10000 ? 1 : 3; // a durable commit per row: minutes at 100k
        benchmark::RegisterBenchmark(("Rewrite/store/" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State& s) { rewriteStore(s, rows); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        benchmark::RegisterBenchmark(("Rewrite/raw/" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State& s) { rewriteRaw(s, rows); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    }
    benchmark::RegisterBenchmark("RowChange/store/10000", [](benchmark::State& s) {
        rowChange(s, 10000, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RowChange/folder/10000", [](benchmark::State& s) {
        rowChange(s, 10000, false);
    })->Unit(benchmark::kMillisecond);
}

} // namespace windowbench
