#include "foundation/security/CryptoLibrary.h"

#include "foundation/SharedLibrary.h"

#include <atomic>

namespace plimsworth::detail {

namespace {

std::atomic_bool loaded { false };

CryptoLibrary load()
{
    SharedLibrary library(BRINDLET_CRYPTO_LIBRARY);
    CryptoLibrary made;
    bool complete = library.isLoaded();
#define PLIMSWORTH_CRYPTO_RESOLVE(name) complete = complete && library.resolve(#name, made.name);
    PLIMSWORTH_CRYPTO_FUNCTIONS(PLIMSWORTH_CRYPTO_RESOLVE)
#undef PLIMSWORTH_CRYPTO_RESOLVE
    if (!complete) {
        made = CryptoLibrary {};
        made.failure = library.reportFailure(QStringLiteral("cryptography library"));
    }
    loaded = true;
    return made;
}

} // namespace

const CryptoLibrary& CryptoLibrary::shared()
{
    static const CryptoLibrary library = load();
    return library;
}

bool CryptoLibrary::isLoaded()
{
    return loaded;
}

QString CryptoLibrary::fileName()
{
    return QString::fromUtf8(BRINDLET_CRYPTO_LIBRARY);
}

} // namespace plimsworth::detail
