/*
 * Makes and checks password hashes through libsodium, which both paths start first. A check asks
 * AcceptedLogins before it pays for a full verification, and adds the pair there only after
 * success.
 */
#include "store/PasswordHash.h"

#include "store/AcceptedLogins.h"
#include "store/Store.h"

#include <atomic>

#include <sodium.h>

namespace store {

namespace {

std::atomic<std::uint64_t> fullChecks{0};

void initialise() {
    // A function-local static runs once even when threads race here. sodium_init() returns 1 when
    // already started, so only a negative result is a failure.
    static const int result = sodium_init();
    if (result < 0)
        throw StoreError(ErrGeneric, "The password library cannot start");
}

} // namespace

std::string PasswordHash::make(std::string_view password, PasswordCost cost) {
    initialise();
    const bool minimum = cost == PasswordCost::Minimum;
    const unsigned long long operations =
        minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::size_t memory =
        minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char hash[crypto_pwhash_STRBYTES];
    // The result is a zero-terminated string holding its own cost and salt, which is why verify()
    // needs no cost argument.
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), operations, memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw StoreError(ErrGeneric, "Out of memory while hashing a password");
    return hash;
}

bool PasswordHash::verify(const std::string& hash, std::string_view password) {
    initialise();
    if (AcceptedLogins::contains(hash, password))
        return true;
    // Counted before the outcome is known, so refusals count too.
    ++fullChecks;
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0)
        return false;
    AcceptedLogins::add(hash, password);
    return true;
}

std::uint64_t PasswordHash::fullVerifications() {
    return fullChecks.load();
}

} // namespace store
