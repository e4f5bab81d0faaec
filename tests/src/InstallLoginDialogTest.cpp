// The program's login hook: installLoginDialog puts the "Database Login" dialog behind every
// connection's login.
#include "InstallLoginDialog.h"
#include "WindowHarness.h"

#include "db/LoginHook.h"

namespace {

// The test's start installed the hook already; the cases after this one need it back.
class KeepLoginHook {
public:
    KeepLoginHook() : m_kept(loginDialogProc()) {}
    ~KeepLoginHook() { setLoginDialogProc(m_kept); }
    KeepLoginHook(const KeepLoginHook&) = delete;
    KeepLoginHook& operator=(const KeepLoginHook&) = delete;

private:
    TLoginDialogProc m_kept;
};

using InstallLoginDialogTest = WindowTest;

TEST_F(InstallLoginDialogTest, InstalledAsTheConnectionsHook) {
    const KeepLoginHook keep;
    setLoginDialogProc({});
    installLoginDialog();
    ASSERT_TRUE(static_cast<bool>(loginDialogProc()));
    answerLogin(true, "u", "p");
    QString user;
    QString password;
    EXPECT_TRUE(loginDialogProc()("AdsConnection2", user, password));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests.front().kind, TModalKind::Login);
    EXPECT_EQ(password, "p");
}

} // namespace
