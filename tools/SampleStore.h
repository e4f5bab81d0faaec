// Makes a sample root data folder: the practice list MWDBLIST.ADT at the root and practice
// folders of both kinds (every other one with a data dictionary MWDDF.ADD and user "user",
// the others as free tables), each with MWTRN.ADT, MWCAS.ADT and MWALL.ADT. Rows are drawn
// from a seeded generator, so one seed gives the same store every time. Some transactions
// have a null or empty provider, some have no case row; some allowed amounts are 0 or null.
#pragma once

#include "store/PasswordHash.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct SampleOptions {
    std::string root;                  // made when missing; must not hold a practice list yet
    int practices = 2;
    std::int64_t transactions = 1000;  // per practice
    std::uint64_t seed = 1;
    std::string passwordFile;          // "" for ROOT/practice-password
    store::PasswordCost passwordCost = store::PasswordCost::Interactive;
};

struct SamplePractice {
    std::string folder; // native
    std::string dataPath; // as the practice list holds it
    bool hasDictionary = false;
};

struct SampleResult {
    std::vector<SamplePractice> practices;
    std::string passwordFile;
};

// Throws store::StoreError or std::runtime_error.
SampleResult makeSampleStore(const SampleOptions& options);

// The password in the file (its first line), or a new random one written to a new file of
// mode 0600 when there is none. Throws std::runtime_error for a file that others may read.
std::string readOrMakePassword(const std::string& path);

// The transactions, cases and allowed amounts of one practice folder (no dictionary).
void writePracticeTables(const std::string& folder, std::int64_t transactions, std::uint64_t seed);

} // namespace sample
