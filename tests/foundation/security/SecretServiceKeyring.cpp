// The keychain against a real Secret Service. Run through with-keyring.sh, which starts a
// private session bus with an unlocked keyring daemon; without one the tests skip and say why.
// SecretServiceMissing runs with a session bus address that leads nowhere.
#include "KeychainCases.h"

#include "foundation/security/SecretServiceStore.h"

#include <cstdlib>

using namespace keychain_cases;
using plimsworth::SecretServiceStore;

namespace {

class SecretServiceKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* reason = std::getenv("BRINDLET_KEYRING_SKIP")) {
            GTEST_SKIP() << "No keyring daemon on this machine: " << reason;
        }
    }
    SecretServiceStore store;
};

} // namespace

TEST_F(SecretServiceKeyring, SetsReadsAndReplacesItems)
{
    runRoundTrips(store);
}

TEST_F(SecretServiceKeyring, AccessGroupIsAnAttributeOnlyWhenPresent)
{
    runAccessGroups(store);
}

// Runs last in this program: it leaves the keyring locked.
TEST_F(SecretServiceKeyring, LockedKeyringThrowsAndStoresNothing)
{
    Keychain keychain(freshService("locked"), std::nullopt, &store);
    keychain.set(QStringLiteral("kept"), QByteArray("old"));
    ASSERT_EQ(store.lockDefaultCollection(), Code::success);

    EXPECT_EQ(statusThrownBy([&] { keychain.data(QStringLiteral("kept")); }), Code::interactionNotAllowed);
    EXPECT_EQ(
        statusThrownBy([&] { keychain.set(QStringLiteral("kept"), QByteArray("new")); }), Code::interactionNotAllowed);
    EXPECT_EQ(
        statusThrownBy([&] { keychain.set(QStringLiteral("fresh"), QByteArray("new")); }), Code::interactionNotAllowed);
}

TEST(SecretServiceMissing, NoServiceThrowsNotAvailable)
{
    if (!std::getenv("BRINDLET_NO_SESSION_BUS")) {
        GTEST_SKIP() << "runs only without a session bus";
    }
    SecretServiceStore store;
    Keychain keychain(freshService("missing"), std::nullopt, &store);
    EXPECT_EQ(statusThrownBy([&] { keychain.data(QStringLiteral("a")); }), Code::notAvailable);
    EXPECT_EQ(statusThrownBy([&] { keychain.set(QStringLiteral("a"), QByteArray("x")); }), Code::notAvailable);
    EXPECT_EQ(statusThrownBy([&] { keychain.add(QStringLiteral("a"), QByteArray("x")); }), Code::notAvailable);
}
