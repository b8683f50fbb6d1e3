/*
 * Checks that a key's static value is the single store behind each way of reaching it: the static
 * get, set and modify, the subscript by key path, and the Injected members of separate structs.
 * The values live as long as the process, so what one test writes is still there for the next.
 */
#include "ui-kit/InjectedValues.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

using namespace plimsworth;

namespace {

struct ServerKey {
    using Value = QString;
    static inline Value sharedValue = QStringLiteral("https://api.example.com");
};
struct HistoryKey {
    using Value = QStringList;
    static inline Value sharedValue {};
};
struct UntouchedKey {
    using Value = int;
    static inline Value sharedValue = 42;
};

// The path's type names only the value type; the key given to of() picks the storage. Holders can
// therefore be declared without naming the key.
constexpr auto serverPath = InjectedKeyPath<QString>::of<ServerKey>();
constexpr auto historyPath = InjectedKeyPath<QStringList>::of<HistoryKey>();

struct Client {
    Injected<QString> server { serverPath };
};
struct Settings {
    Injected<QString> server { serverPath };
    Injected<QStringList> history { historyPath };
};

} // namespace

TEST(InjectedValues, EveryHolderOfAPathSharesOneValue)
{
    EXPECT_EQ(InjectedValues::get<UntouchedKey>(), 42); // never written: the declared default
    EXPECT_EQ(InjectedValues()[InjectedKeyPath<int>::of<UntouchedKey>()], 42);

    Client client;
    Settings settings;
    EXPECT_EQ(*client.server, QStringLiteral("https://api.example.com"));
    EXPECT_EQ(client.server.keyPath(), settings.server.keyPath());
    settings.server = QStringLiteral("http://127.0.0.1:8080");
    EXPECT_EQ(client.server.wrappedValue(), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(InjectedValues::get<ServerKey>(), QStringLiteral("http://127.0.0.1:8080"));
    // Puts the declared default back, since the static would otherwise keep the local address
    // after this test.
    InjectedValues::set<ServerKey>(QStringLiteral("https://api.example.com"));
    EXPECT_EQ(*settings.server, QStringLiteral("https://api.example.com"));
}

TEST(InjectedValues, ModifyReadsChangesAndWritesBack)
{
    Settings settings;
    // One append goes through a holder and one through the key. Both must land in the same list,
    // which has to be empty at the start for the exact comparison below.
    settings.history.modify([](QStringList& list) { list.append(QStringLiteral("one")); });
    InjectedValues::modify<HistoryKey>([](QStringList& list) { list.append(QStringLiteral("two")); });
    EXPECT_EQ(HistoryKey::sharedValue, (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
    EXPECT_EQ(*Settings().history, HistoryKey::sharedValue);
}
