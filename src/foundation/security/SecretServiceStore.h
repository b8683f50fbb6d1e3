#pragma once

// The session's Secret Service (org.freedesktop.secrets, e.g. a keyring daemon) through
// libsecret. Items carry the schema "org.plimsworth.Keychain"; new items go to the default
// keyring. Nothing ever unlocks a keyring or shows a prompt: a locked keyring answers
// interactionNotAllowed, a missing bus, service or default keyring answers notAvailable.
// Calls are synchronous D-Bus round trips and may be made from any thread.

#include "foundation/security/SecretStore.h"

namespace plimsworth {

class SecretServiceStore final : public SecretStore {
public:
    SecretStatus copyMatching(const SecretQuery& query, QByteArray* data) override;
    SecretStatus add(const SecretQuery& query, const QByteArray& data) override;
    SecretStatus update(const SecretQuery& query, const QByteArray& data) override;

    // Locks the default keyring (success, notAvailable...). For tests of the locked path.
    SecretStatus lockDefaultCollection();
};

} // namespace plimsworth
