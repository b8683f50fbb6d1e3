#pragma once

// Where the keychain keeps its items: a small layer over the desktop's secret storage.
//
//   SecretServiceStore system;                    // the session's Secret Service (libsecret)
//   MemorySecretStore memory;                     // tests, machines without a keyring daemon
//   SecretQuery query{"com.example.app", "token", std::nullopt};
//   QByteArray bytes;
//   SecretStatus status = memory.copyMatching(query, &bytes);   // 0, or a status below
//
// An item is a set of text attributes ("service", "account" and, only when present,
// "accessGroup") with bytes. A query matches every item that carries all of its attributes.
// Every operation answers with a status; stores never throw and never log a secret.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace plimsworth {

using SecretStatus = std::int32_t;

namespace SecretStatusCode {
constexpr SecretStatus success = 0;
constexpr SecretStatus itemNotFound = -25300;
constexpr SecretStatus duplicateItem = -25299;
// No secret storage to talk to (no session bus, no keyring service, no default keyring).
constexpr SecretStatus notAvailable = -25291;
// The keyring holding the item, or the one new items go to, is locked.
constexpr SecretStatus interactionNotAllowed = -25308;
// The storage refused the caller.
constexpr SecretStatus authFailed = -25293;
} // namespace SecretStatusCode

struct SecretQuery {
    QString service;
    QString account;
    std::optional<QString> accessGroup;

    // The item attributes of this query in order: service, account, then the access group
    // only when present (never as an empty text).
    QList<std::pair<QString, QString>> attributes() const;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The bytes of the first item matching `query` into *data: success, itemNotFound or a failure.
    virtual SecretStatus copyMatching(const SecretQuery& query, QByteArray* data) = 0;
    // A new item; duplicateItem when one matching `query` exists.
    virtual SecretStatus add(const SecretQuery& query, const QByteArray& data) = 0;
    // New bytes for every item matching `query`; itemNotFound when there is none.
    virtual SecretStatus update(const SecretQuery& query, const QByteArray& data) = 0;

    // The store of the session: the Secret Service, created on first use, kept until exit.
    static SecretStore& system();
};

// Items kept in memory for the life of the store. It can be locked to stand in for a locked
// keyring: every operation then answers interactionNotAllowed.
class MemorySecretStore final : public SecretStore {
public:
    struct Item {
        QList<std::pair<QString, QString>> attributes;
        QByteArray data;
    };

    SecretStatus copyMatching(const SecretQuery& query, QByteArray* data) override;
    SecretStatus add(const SecretQuery& query, const QByteArray& data) override;
    SecretStatus update(const SecretQuery& query, const QByteArray& data) override;

    void setLocked(bool locked) { m_locked = locked; }
    const QList<Item>& items() const { return m_items; }

private:
    QList<Item> m_items;
    bool m_locked = false;
};

} // namespace plimsworth
