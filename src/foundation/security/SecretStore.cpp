/*
 * Builds a query's attribute list and uses it both for storing and for matching: the in-memory
 * store appends the same pairs that later queries are compared with, and scans its items from
 * oldest to newest. Its lock flag is tested before anything else, so a locked store does not
 * reveal whether an item exists.
 */
#include "foundation/security/SecretStore.h"

#include "foundation/security/SecretServiceStore.h"

#include <algorithm>

namespace plimsworth {

QList<std::pair<QString, QString>> SecretQuery::attributes() const
{
    QList<std::pair<QString, QString>> result { { QStringLiteral("service"), service },
        { QStringLiteral("account"), account } };
    if (accessGroup) {
        result.append({ QStringLiteral("accessGroup"), *accessGroup });
    }
    return result;
}

SecretStore& SecretStore::system()
{
    static SecretServiceStore store; // thread-safe one-time creation
    return store;
}

namespace {

// An item may carry more than the query asks for. Service "a", account "t" matches an item that
// also has group "g", but a query with group "g" does not match an item without it.
bool matches(const MemorySecretStore::Item& item, const SecretQuery& query)
{
    const auto wanted = query.attributes();
    return std::all_of(
        wanted.begin(), wanted.end(), [&](const auto& attribute) { return item.attributes.contains(attribute); });
}

} // namespace

SecretStatus MemorySecretStore::copyMatching(const SecretQuery& query, QByteArray* data)
{
    if (m_locked) {
        return SecretStatusCode::interactionNotAllowed;
    }
    for (const Item& item : m_items) {
        if (matches(item, query)) {
            *data = QByteArray(item.data.constData(), item.data.size()); // empty, never null
            return SecretStatusCode::success;
        }
    }
    return SecretStatusCode::itemNotFound;
}

SecretStatus MemorySecretStore::add(const SecretQuery& query, const QByteArray& data)
{
    if (m_locked) {
        return SecretStatusCode::interactionNotAllowed;
    }
    if (std::any_of(m_items.begin(), m_items.end(), [&](const Item& item) { return matches(item, query); })) {
        return SecretStatusCode::duplicateItem;
    }
    m_items.append({ query.attributes(), data });
    return SecretStatusCode::success;
}

SecretStatus MemorySecretStore::update(const SecretQuery& query, const QByteArray& data)
{
    if (m_locked) {
        return SecretStatusCode::interactionNotAllowed;
    }
    bool found = false;
    // No early exit, since a query without an access group can match several items.
    for (Item& item : m_items) {
        if (matches(item, query)) {
            item.data = data;
            found = true;
        }
    }
    return found ? SecretStatusCode::success : SecretStatusCode::itemNotFound;
}

} // namespace plimsworth
