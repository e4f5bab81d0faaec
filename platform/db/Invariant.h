// BRENLO_CHECK(condition): an invariant, checked where BRENLO_CHECK_INVARIANTS is defined (the
// sanitizer build) and compiled to nothing elsewhere. A failed check names the condition and
// where it stands, then aborts, so that a test run stops at the first broken state.
#pragma once

#ifdef BRENLO_CHECK_INVARIANTS

#include <cstdio>
#include <cstdlib>

namespace db {
[[noreturn]] inline void invariantFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}
} // namespace db

#define BRENLO_CHECK(condition)                                                                    \
    ((condition) ? static_cast<void>(0) : ::db::invariantFailed(#condition, __FILE__, __LINE__))

#else

#define BRENLO_CHECK(condition) static_cast<void>(0)

#endif
