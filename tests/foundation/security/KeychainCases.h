#pragma once

// Keychain behaviour every secret store must give: run against the memory store and against a
// real Secret Service.

#include "foundation/security/Keychain.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace keychain_cases {

using plimsworth::Keychain;
using plimsworth::SecretStatus;
namespace Code = plimsworth::SecretStatusCode;

struct Login {
    QString user;
    int visits = 0;
    bool operator==(const Login&) const = default;
    void encode(plimsworth::JsonEncoder& encoder) const
    {
        encoder.encode(user, "user");
        encoder.encode(visits, "visits");
    }
    static Login decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<QString>("user"), decoder.decode<int>("visits") };
    }
};

// A service name of its own per run, so a real keyring never sees old items.
inline QString freshService(const char* name)
{
    return QStringLiteral("org.plimsworth.test.%1.%2")
        .arg(QLatin1String(name), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

template <class Body> SecretStatus statusThrownBy(Body&& body)
{
    try {
        body();
    } catch (const Keychain::KeychainError& error) {
        return error.status();
    }
    ADD_FAILURE() << "no KeychainError was thrown";
    return 1;
}

inline void runRoundTrips(plimsworth::SecretStore& store)
{
    Keychain keychain(freshService("roundTrip"), std::nullopt, &store);
    const QString account = QStringLiteral("token");

    EXPECT_EQ(statusThrownBy([&] { keychain.data(account); }), Code::itemNotFound);

    keychain.set(account, QByteArray("first\0bytes", 11));
    EXPECT_EQ(keychain.data(account), QByteArray("first\0bytes", 11));

    keychain.set(account, QByteArray("second"));
    EXPECT_EQ(keychain.data(account), QByteArray("second"));
    // Replaced in place: adding the same account again is a duplicate.
    EXPECT_EQ(statusThrownBy([&] { keychain.add(account, QByteArray("third")); }), Code::duplicateItem);
    EXPECT_EQ(statusThrownBy([&] { keychain.update(QStringLiteral("never"), QByteArray("x")); }), Code::itemNotFound);

    keychain.set(QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(keychain.data(QStringLiteral("empty")), QByteArray());

    const Login login { QStringLiteral("ada \"lovelace\""), 3 };
    keychain.set(QStringLiteral("login"), login);
    EXPECT_EQ(keychain.object<Login>(QStringLiteral("login")), login);
    EXPECT_THROW(keychain.object<QString>(QStringLiteral("login")), plimsworth::JsonError);
    EXPECT_EQ(statusThrownBy([&] { keychain.object<Login>(QStringLiteral("nobody")); }), Code::itemNotFound);

    // Another service keeps its own item under the same account name.
    Keychain other(freshService("other"), std::nullopt, &store);
    EXPECT_EQ(statusThrownBy([&] { other.data(account); }), Code::itemNotFound);
    other.set(account, QByteArray("other's"));
    EXPECT_EQ(keychain.data(account), QByteArray("second"));
    EXPECT_EQ(other.data(account), QByteArray("other's"));
}

inline void runAccessGroups(plimsworth::SecretStore& store)
{
    const QString service = freshService("groups");
    Keychain grouped(service, QStringLiteral("team.shared"), &store);
    Keychain otherGroup(service, QStringLiteral("team.other"), &store);
    Keychain ungrouped(service, std::nullopt, &store);

    grouped.set(QStringLiteral("key"), QByteArray("in group"));
    EXPECT_EQ(grouped.data(QStringLiteral("key")), QByteArray("in group"));
    EXPECT_EQ(statusThrownBy([&] { otherGroup.data(QStringLiteral("key")); }), Code::itemNotFound);
    // A query without the group attribute matches items of any group.
    EXPECT_EQ(ungrouped.data(QStringLiteral("key")), QByteArray("in group"));
}

} // namespace keychain_cases
