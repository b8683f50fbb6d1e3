/*
 * Fills the table of function pointers that Crypto calls through, all of them or none.
 */
#include "foundation/security/CryptoLibrary.h"

#include "foundation/SharedLibrary.h"

namespace plimsworth::detail {

CryptoLibrary CryptoLibrary::open()
{
    SharedLibrary library(BRINDLET_CRYPTO_LIBRARY);
    CryptoLibrary made;
    bool complete = library.isLoaded();
#define PLIMSWORTH_CRYPTO_RESOLVE(name) complete = complete && library.resolve(#name, made.name);
    PLIMSWORTH_CRYPTO_FUNCTIONS(PLIMSWORTH_CRYPTO_RESOLVE)
#undef PLIMSWORTH_CRYPTO_RESOLVE
    if (!complete) {
        // Some names may have been resolved before one was missing, so the table is emptied again
        // before the reason is set.
        made = CryptoLibrary {};
        made.failure = library.reportFailure(QStringLiteral("cryptography library"));
    }
    return made;
}

QString CryptoLibrary::fileName()
{
    return QString::fromUtf8(BRINDLET_CRYPTO_LIBRARY);
}

} // namespace plimsworth::detail
