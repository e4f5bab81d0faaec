// Password hashes of a data dictionary's users: Argon2id strings from libsodium's
// crypto_pwhash_str (salt and cost inside the string); the password itself is never kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

enum class PasswordCost {
    Interactive, // libsodium's interactive limits: for real dictionaries
    Minimum,     // the lowest limits libsodium allows: for tests and sample data only
};

class PasswordHash {
public:
    static std::string make(std::string_view password, PasswordCost cost); // throws StoreError
    // The first check of a stored hash and a password in this process runs the full Argon2id
    // verification; one that succeeded is remembered for the process's life (see
    // AcceptedLogins), so that opening the same dictionary again costs no hashing. A changed
    // hash or password is checked anew; a refusal is never remembered.
    static bool verify(const std::string& hash, std::string_view password);
    // Full Argon2id verifications run so far in this process.
    static std::uint64_t fullVerifications();
};

} // namespace store
