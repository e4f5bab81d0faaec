/*
 * Remembers accepted pairs of stored hash and password in one set for the whole process. contains
 * and add both go through digestOf with the same key, so an equal pair always leads to the same
 * entry. Both hold the mutex while they use the set. Entries are not taken out again; they last
 * until the process ends.
 */
#include "store/AcceptedLogins.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <set>

namespace store {

namespace {

using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

struct Memory {
    std::mutex mutex;
    std::array<unsigned char, crypto_generichash_KEYBYTES> key{};
    std::set<Digest> accepted;
    Memory() { randombytes_buf(key.data(), key.size()); } // sodium_init() has run (PasswordHash)
    ~Memory() { sodium_memzero(key.data(), key.size()); }
};

Memory& memory() {
    // Built on the first call and not at program start, which leaves time for sodium_init() to run
    // before the key is drawn. The language guarantees a single construction even when threads
    // arrive together.
    static Memory instance;
    return instance;
}

// The stored hash goes first with its length, so that no split of one text into hash and
// password can stand for another.
Digest digestOf(const Memory& m, const std::string& hash, std::string_view password) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, m.key.data(), m.key.size(), crypto_generichash_BYTES);
    // Hash "ab" with password "c" and hash "a" with password "bc" both join to "abc"; the lengths
    // 2 and 1 keep them apart. The machine's own byte order will do, as digests are compared only
    // within this process.
    const std::uint64_t length = hash.size();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length),
                              sizeof length);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(hash.data()),
                              hash.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                              password.size());
    Digest digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    // The state holds material from the key and the password, so it is wiped before its stack
    // space is used again.
    sodium_memzero(&state, sizeof state);
    return digest;
}

} // namespace

bool AcceptedLogins::contains(const std::string& hash, std::string_view password) {
    Memory& m = memory();
    const std::lock_guard<std::mutex> guard(m.mutex);
    return m.accepted.count(digestOf(m, hash, password)) != 0;
}

void AcceptedLogins::add(const std::string& hash, std::string_view password) {
    Memory& m = memory();
    const std::lock_guard<std::mutex> guard(m.mutex);
    m.accepted.insert(digestOf(m, hash, password));
}

} // namespace store
