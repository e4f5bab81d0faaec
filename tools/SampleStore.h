// Makes a sample root data folder: the practice list MWDBLIST.ADT at the root and practice
// folders of both kinds (every other one with a data dictionary MWDDF.ADD and user "user",
// the others as free tables), each with MWTRN.ADT, MWCAS.ADT and MWALL.ADT. Rows are drawn
// from a seeded generator, so one seed gives the same store every time. Some transactions
// have a null or empty provider, some have no case row; some allowed amounts are 0 or null.
// A run that fails removes what it made, so the same run can be made again.
#pragma once

#include "store/PasswordHash.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sample {

// The practice list's code field holds 4 characters: P001..P999, then PA00..PZZZ (a capital
// letter and two base-36 digits, 0-9 then A-Z), which sort after P999 and in practice order.
inline constexpr int kMaxPractices = 999 + 26 * 36 * 36;
// The code of practice n (from 1); nullopt past kMaxPractices.
std::optional<std::string> practiceCode(int n);

struct SampleOptions {
    std::string root;                 // made when missing; must not hold a practice list or
                                      // practice folders of the sample's names yet
    int practices = 2;                // 0 to kMaxPractices
    std::int64_t transactions = 1000; // per practice
    std::uint64_t seed = 1;
    std::string passwordFile; // "" for ROOT/practice-password
    store::PasswordCost passwordCost = store::PasswordCost::Interactive;
    // Asked now and then while rows are written; true ends the run as a failure (a signal).
    std::function<bool()> stopRequested;
};

struct SamplePractice {
    std::string folder;   // native
    std::string dataPath; // as the practice list holds it
    bool hasDictionary = false;
};

struct SampleResult {
    std::vector<SamplePractice> practices;
    std::string passwordFile;
};

// Everything is checked that can be before anything is written: the number of practices,
// the data paths' width, that no file or folder to be made is there already, the password
// file. Throws std::runtime_error (also for the store's errors); a failure after the first
// write removes all that the run made, and the message says so.
SampleResult makeSampleStore(const SampleOptions& options);

// The password in the file (its first line without its line end), or a new random one
// written to a new file of mode 0600 when there is none; `made` tells which. Throws
// std::runtime_error for a file that others may read, or that is no regular file.
std::string readOrMakePassword(const std::string& path, bool* made = nullptr);

// The transactions, cases and allowed amounts of one practice folder (no dictionary). Throws
// std::runtime_error "Interrupted" when stopRequested answers true.
void writePracticeTables(const std::string& folder, std::int64_t transactions, std::uint64_t seed,
                         const std::function<bool()>& stopRequested = {});

} // namespace sample
