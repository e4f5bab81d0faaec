// The logins this process has seen accepted: for each, a keyed BLAKE2b hash (libsodium's
// crypto_generichash) of the stored hash and the password, under a key drawn at random when the
// process first needs it and never written anywhere. Neither the password nor anything that
// would let it be tested outside this process is kept; a different stored hash or password
// gives a different entry, so it is checked in full.
#pragma once

#include <string>
#include <string_view>

namespace store {

class AcceptedLogins {
public:
    static bool contains(const std::string& hash, std::string_view password);
    static void add(const std::string& hash, std::string_view password);
};

} // namespace store
