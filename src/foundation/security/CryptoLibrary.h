#pragma once

// Internal to Crypto: the cryptography library's functions, from the library opened when the
// first digest or sealed box is asked for. A process that never hashes or seals anything never
// maps it, and one that does pays for loading it then, not at start-up.

#include "foundation/SharedLibrary.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QString>

namespace plimsworth::detail {

// The library's functions Crypto calls.
#define PLIMSWORTH_CRYPTO_FUNCTIONS(F)                                                                                 \
    F(EVP_CIPHER_CTX_ctrl)                                                                                             \
    F(EVP_CIPHER_CTX_free)                                                                                             \
    F(EVP_CIPHER_CTX_new)                                                                                              \
    F(EVP_CipherUpdate)                                                                                                \
    F(EVP_DecryptFinal_ex)                                                                                             \
    F(EVP_DecryptInit_ex)                                                                                              \
    F(EVP_Digest)                                                                                                      \
    F(EVP_DigestFinal_ex)                                                                                              \
    F(EVP_DigestInit_ex)                                                                                               \
    F(EVP_DigestUpdate)                                                                                                \
    F(EVP_EncryptFinal_ex)                                                                                             \
    F(EVP_EncryptInit_ex)                                                                                              \
    F(EVP_MD_CTX_free)                                                                                                 \
    F(EVP_MD_CTX_new)                                                                                                  \
    F(EVP_aes_128_gcm)                                                                                                 \
    F(EVP_aes_192_gcm)                                                                                                 \
    F(EVP_aes_256_gcm)                                                                                                 \
    F(EVP_md5)                                                                                                         \
    F(EVP_sha1)                                                                                                        \
    F(EVP_sha256)                                                                                                      \
    F(EVP_sha384)                                                                                                      \
    F(EVP_sha512)                                                                                                      \
    F(RAND_bytes)

// The library's functions: all of them once shared() has loaded it, none when it could not
// (failure says why; the process goes on).
struct CryptoLibrary : OpenedOnFirstUse<CryptoLibrary> {
#define PLIMSWORTH_CRYPTO_POINTER(name) decltype(&::name) name = nullptr;
    PLIMSWORTH_CRYPTO_FUNCTIONS(PLIMSWORTH_CRYPTO_POINTER)
#undef PLIMSWORTH_CRYPTO_POINTER

    // "" when every function is there; else why the library cannot be used.
    QString failure;
    bool isAvailable() const
    {
        return failure.isEmpty();
    }

    // Loads the library (shared() does, once). A library that cannot be loaded is reported on the
    // standard error.
    static CryptoLibrary open();
    // The library file looked for.
    static QString fileName();
};

} // namespace plimsworth::detail
