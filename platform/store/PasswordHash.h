// Password hashes of a data dictionary's users: Argon2id strings from libsodium's
// crypto_pwhash_str (salt and cost inside the string); the password itself is never kept.
#pragma once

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
    static bool verify(const std::string& hash, std::string_view password);
};

} // namespace store
