#pragma once

// Small secrets of the application, one item per account name under one service name.
//
//   Keychain keychain(QStringLiteral("com.example.app"));          // the session's keyring
//   keychain.set(QStringLiteral("token"), QByteArray("s3cret"));   // creates or replaces
//   QByteArray token = keychain.data(QStringLiteral("token"));     // throws KeychainError
//   keychain.set(QStringLiteral("login"), login);                  // any JSON-codable value
//   auto back = keychain.object<Login>(QStringLiteral("login"));   // throws KeychainError / JsonError
//
// Every failure reaches the caller: reads throw KeychainError with the status (itemNotFound,
// -25300, for an account never set); the set operations replace an existing item, create a
// missing one, and throw every other status (a locked keyring, refused access, no keyring at
// all) rather than pretend the secret was stored. There is no fallback to any other storage,
// and no delete operation.

#include "foundation/json/Json.h"
#include "foundation/security/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace plimsworth {

class Keychain {
public:
    class KeychainError : public std::exception {
    public:
        explicit KeychainError(SecretStatus status)
            : m_status(status)
        {
        }
        SecretStatus status() const { return m_status; }
        const char* what() const noexcept override;

    private:
        SecretStatus m_status;
    };

    // `store` (not owned) defaults to the session's Secret Service.
    explicit Keychain(QString service, std::optional<QString> accessGroup = std::nullopt, SecretStore* store = nullptr);

    const QString& service() const { return m_service; }
    const std::optional<QString>& accessGroup() const { return m_accessGroup; }

    // The item's bytes; an item without bytes throws with status 0.
    QByteArray data(const QString& account) const;
    // A new item; an existing one throws duplicateItem.
    void add(const QString& account, const QByteArray& data);
    // New bytes for the existing item; a missing one throws itemNotFound.
    void update(const QString& account, const QByteArray& data);
    // Replaces the item's bytes, or creates the item.
    void set(const QString& account, const QByteArray& data);

    // The item's JSON decoded as T.
    template <class T> T object(const QString& account) const { return Json::decode<T>(data(account)); }
    // The value stored as its JSON, as set() stores bytes.
    template <class T>
    requires(!std::is_convertible_v<T, QByteArray>) void set(const QString& account, const T& object)
    {
        set(account, Json::encode(object));
    }

private:
    SecretQuery query(const QString& account) const { return { m_service, account, m_accessGroup }; }

    QString m_service;
    std::optional<QString> m_accessGroup;
    SecretStore* m_store;
};

} // namespace plimsworth
