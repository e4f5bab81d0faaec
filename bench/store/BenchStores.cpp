/*
 * Builds each practice folder once per row count and copies two of its tables to wherever a
 * benchmark may change them. A copy asks for the shared folder first, so a missing practice is
 * made on demand.
 */
#include "BenchStores.h"

#include "SampleStore.h"

#include <cstdio>
#include <filesystem>

namespace bench {

std::string practiceFolder(std::int64_t transactions) {
    namespace fs = std::filesystem;
    const std::string folder =
        std::string(BRENLO_BENCH_CACHE) + "/practice-" + std::to_string(transactions);
    // The mark is written last, so a folder left half made by an interrupted run lacks it and is
    // rebuilt from nothing.
    if (fs::exists(folder + "/complete"))
        return folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::fprintf(stderr, "making a practice of %lld transactions in %s ...\n",
                 static_cast<long long>(transactions), folder.c_str());
    sample::writePracticeTables(folder, transactions, 42);
    std::FILE* mark = std::fopen((folder + "/complete").c_str(), "w");
    if (mark)
        std::fclose(mark);
    return folder;
}

void copyPractice(std::int64_t transactions, const std::string& target) {
    namespace fs = std::filesystem;
    const std::string source = practiceFolder(transactions);
    fs::create_directories(target);
    for (const char* name : {"MWTRN.ADT", "MWCAS.ADT"}) {
        // A log left beside the old copy must go, or SQLite could apply it to the new file.
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(target + "/" + name + suffix);
        fs::copy_file(source + "/" + name, target + "/" + name,
                      fs::copy_options::overwrite_existing);
    }
}

} // namespace bench
