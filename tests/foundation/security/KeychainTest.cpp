/*
 * Runs the shared keychain cases against the in-memory store, then checks what that store alone
 * exposes: its item list, attribute pairs and lock switch. A test builds its store before the
 * keychain, because the keychain is handed a pointer to it. A second store with fixed answers
 * drives the branch where a lookup succeeds but yields no bytes.
 */
#include "KeychainCases.h"

#include "foundation/security/SecretStore.h"

using namespace keychain_cases;
using plimsworth::MemorySecretStore;
using plimsworth::SecretQuery;

TEST(KeychainMemory, SetsReadsAndReplacesItems)
{
    MemorySecretStore store;
    // Leaves four items: "token", "empty" and "login" under the first service, and "token" under
    // the other.
    runRoundTrips(store);
    // One item per account and service, however often it was set.
    EXPECT_EQ(store.items().size(), 4);
}

TEST(KeychainMemory, AccessGroupIsAnAttributeOnlyWhenPresent)
{
    MemorySecretStore store;
    runAccessGroups(store);

    Keychain grouped(QStringLiteral("svc"), QStringLiteral("group"), &store);
    Keychain plain(QStringLiteral("svc2"), std::nullopt, &store);
    grouped.set(QStringLiteral("a"), QByteArray("1"));
    plain.set(QStringLiteral("a"), QByteArray("2"));
    using Attributes = QList<std::pair<QString, QString>>;
    // runAccessGroups left one item, so there are three now and size() - 2 is index 1, the grouped
    // one. This relies on new items going to the end.
    EXPECT_EQ(store.items().at(store.items().size() - 2).attributes,
        (Attributes { { "service", "svc" }, { "account", "a" }, { "accessGroup", "group" } }));
    EXPECT_EQ(store.items().last().attributes, (Attributes { { "service", "svc2" }, { "account", "a" } }));
    EXPECT_EQ((SecretQuery { "s", "a", QString() }.attributes().size()), 3); // an empty group is still a group
}

TEST(KeychainMemory, LockedStoreThrowsInsteadOfPretendingToStore)
{
    MemorySecretStore store;
    Keychain keychain(QStringLiteral("svc"), std::nullopt, &store);
    keychain.set(QStringLiteral("kept"), QByteArray("old"));
    store.setLocked(true);

    EXPECT_EQ(statusThrownBy([&] { keychain.data(QStringLiteral("kept")); }), Code::interactionNotAllowed);
    EXPECT_EQ(
        statusThrownBy([&] { keychain.set(QStringLiteral("kept"), QByteArray("new")); }), Code::interactionNotAllowed);
    EXPECT_EQ(statusThrownBy([&] {
        keychain.set(QStringLiteral("fresh"), Login { QStringLiteral("x"), 1 });
    }),
        Code::interactionNotAllowed);

    store.setLocked(false);
    EXPECT_EQ(keychain.data(QStringLiteral("kept")), QByteArray("old"));
    // Still one item: the refused "fresh" was not added.
    EXPECT_EQ(store.items().size(), 1);
}

namespace {

// A store whose probe reports success without any bytes.
class NoDataStore final : public plimsworth::SecretStore {
public:
    // Leaves the output bytes untouched although it reports success.
    plimsworth::SecretStatus copyMatching(const SecretQuery&, QByteArray*) override { return Code::success; }
    plimsworth::SecretStatus add(const SecretQuery&, const QByteArray&) override { return Code::success; }
    plimsworth::SecretStatus update(const SecretQuery&, const QByteArray&) override
    {
        ++updates;
        return Code::success;
    }
    int updates = 0;
};

} // namespace

TEST(KeychainMemory, ItemWithoutDataThrowsWithStatusZero)
{
    NoDataStore store;
    Keychain keychain(QStringLiteral("svc"), std::nullopt, &store);
    // statusThrownBy returns 1 when nothing is thrown, so success here proves that an exception
    // carried that status.
    EXPECT_EQ(statusThrownBy([&] { keychain.data(QStringLiteral("a")); }), Code::success);
    EXPECT_EQ(statusThrownBy([&] { keychain.set(QStringLiteral("a"), QByteArray("x")); }), Code::success);
    // set() threw after the lookup, before it could reach update().
    EXPECT_EQ(store.updates, 0);
}
