/*
 * Reads and writes secrets through a SecretStore, turning every status other than success into a
 * KeychainError, so that no caller has to test a result. set() builds on the other three and uses
 * their exceptions to choose between replacing and creating.
 */
#include "foundation/security/Keychain.h"

namespace plimsworth {

const char* Keychain::KeychainError::what() const noexcept
{
    switch (m_status) {
    case SecretStatusCode::success:
        // data() throws with this status when the store reports success but hands back no bytes.
        return "keychain item has no data";
    case SecretStatusCode::itemNotFound:
        return "keychain item not found";
    case SecretStatusCode::duplicateItem:
        return "keychain item already exists";
    case SecretStatusCode::notAvailable:
        return "no keyring is available";
    case SecretStatusCode::interactionNotAllowed:
        return "the keyring is locked";
    case SecretStatusCode::authFailed:
        return "keyring access was denied";
    default:
        return "keychain operation failed";
    }
}

Keychain::Keychain(QString service, std::optional<QString> accessGroup, SecretStore* store)
    : m_service(std::move(service))
    , m_accessGroup(std::move(accessGroup))
    , m_store(store ? store : &SecretStore::system())
{
}

QByteArray Keychain::data(const QString& account) const
{
    QByteArray bytes;
    const SecretStatus status = m_store->copyMatching(query(account), &bytes);
    // An empty array that is not null is still returned as a value.
    if (status != SecretStatusCode::success || bytes.isNull()) {
        throw KeychainError(status);
    }
    return bytes;
}

void Keychain::add(const QString& account, const QByteArray& data)
{
    if (const SecretStatus status = m_store->add(query(account), data); status != SecretStatusCode::success) {
        throw KeychainError(status);
    }
}

void Keychain::update(const QString& account, const QByteArray& data)
{
    if (const SecretStatus status = m_store->update(query(account), data); status != SecretStatusCode::success) {
        throw KeychainError(status);
    }
}

void Keychain::set(const QString& account, const QByteArray& data)
{
    try {
        this->data(account); // existence probe
        update(account, data);
    } catch (const KeychainError& error) {
        // update() is inside the try as well, so an item removed after the probe is created anew;
        // any other status, such as a locked keyring, goes on to the caller.
        if (error.status() != SecretStatusCode::itemNotFound) {
            throw;
        }
        add(account, data);
    }
}

} // namespace plimsworth
