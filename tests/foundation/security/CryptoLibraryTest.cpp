// The cryptography library is opened when the first digest is asked for: a process that hashes
// nothing never maps it.
#include "foundation/security/CryptoLibrary.h"
#include "foundation/security/Crypto.h"

#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

using plimsworth::Crypto;
using plimsworth::detail::CryptoLibrary;

TEST(CryptoLibrary, IsMappedOnlyOnceTheFirstDigestIsAsked)
{
    EXPECT_FALSE(CryptoLibrary::isLoaded());
    EXPECT_FALSE(testsupport::isMapped("libcrypto.so")) << "the foundation links the cryptography library";

    EXPECT_EQ(
        Crypto::sha256("abc"), QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_TRUE(CryptoLibrary::isLoaded());
    EXPECT_TRUE(CryptoLibrary::shared().isAvailable()) << CryptoLibrary::shared().failure.toStdString();
    EXPECT_TRUE(testsupport::isMapped(CryptoLibrary::fileName().toUtf8().constData()));
}
