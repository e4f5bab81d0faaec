// The process's memory of accepted dictionary logins: a login seen accepted costs no second
// Argon2id check; a changed stored hash or password, and every refused login, is checked in
// full each time.
#include "StoreFixture.h"

#include "store/DictionaryFile.h"
#include "store/PasswordHash.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

class LoginMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.makeTable("MWTRN.ADT", transactionTable());
        fixture.makeDictionary({"MWTRN"});
    }
    // Whether the login succeeds, and how many full checks it ran.
    std::pair<bool, std::uint64_t> login(const std::string& password) {
        const std::uint64_t before = store::PasswordHash::fullVerifications();
        bool accepted = true;
        try {
            store::Connection::connect(
                {fixture.file("MWDDF.ADD"), "user", password, store::ServerLocal});
        } catch (const store::StoreError& error) {
            EXPECT_EQ(error.code(), store::ErrLoginRefused);
            accepted = false;
        }
        return {accepted, store::PasswordHash::fullVerifications() - before};
    }
    void setPassword(const std::string& password) {
        store::DictionaryFile(fixture.file("MWDDF.ADD"))
            .addUser("user", password, store::PasswordCost::Minimum);
    }
    StoreFixture fixture;
};

} // namespace

TEST_F(LoginMemoryTest, AnAcceptedLoginIsCheckedInFullOnceOnly) {
    EXPECT_EQ(login("secret"), std::make_pair(true, std::uint64_t{1}));
    EXPECT_EQ(login("secret"), std::make_pair(true, std::uint64_t{0}));
    EXPECT_EQ(login("secret"), std::make_pair(true, std::uint64_t{0}));
}

TEST_F(LoginMemoryTest, ARefusedLoginIsNeverRemembered) {
    EXPECT_EQ(login("Secret"), std::make_pair(false, std::uint64_t{1}));
    EXPECT_EQ(login("Secret"), std::make_pair(false, std::uint64_t{1}));
    // An accepted password does not make a near one pass.
    EXPECT_EQ(login("secret"), std::make_pair(true, std::uint64_t{1}));
    EXPECT_EQ(login("secret "), std::make_pair(false, std::uint64_t{1}));
    EXPECT_EQ(login(""), std::make_pair(false, std::uint64_t{1}));
}

TEST_F(LoginMemoryTest, AChangedStoredHashIsCheckedAnew) {
    ASSERT_EQ(login("secret"), std::make_pair(true, std::uint64_t{1}));
    // The same password hashed again (a new salt) is a new stored hash; then a new password.
    setPassword("secret");
    EXPECT_EQ(login("secret"), std::make_pair(true, std::uint64_t{1}));
    EXPECT_EQ(login("secret"), std::make_pair(true, std::uint64_t{0}));
    setPassword("other");
    EXPECT_EQ(login("secret"), std::make_pair(false, std::uint64_t{1}));
    EXPECT_EQ(login("other"), std::make_pair(true, std::uint64_t{1}));
    EXPECT_EQ(login("other"), std::make_pair(true, std::uint64_t{0}));
}
