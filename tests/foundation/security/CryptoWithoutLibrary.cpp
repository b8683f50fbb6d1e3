// Crypto in a process whose cryptography library cannot be found (this program looks for a file
// that does not exist): digests are still right, sealing says why it cannot, nothing crashes.
#include "foundation/security/Crypto.h"
#include "foundation/security/CryptoLibrary.h"

#include <gtest/gtest.h>

using plimsworth::Crypto;
using plimsworth::CryptoError;
using plimsworth::detail::CryptoLibrary;

TEST(CryptoWithoutLibrary, DigestsAreTheSame)
{
    ASSERT_FALSE(CryptoLibrary::shared().isAvailable());
    const QByteArray abc("abc");
    EXPECT_EQ(Crypto::md5(abc), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(Crypto::sha1(abc), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_EQ(Crypto::sha256(abc), QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_EQ(Crypto::sha384(QByteArray()),
        QStringLiteral(
            "38B060A751AC96384CD9327EB1B1E36A21FDB71114BE07434C0CC7BF63F6E1DA274EDEBFE76F65FBD51AD2F14898B95B"));
    EXPECT_EQ(Crypto::sha512(QByteArray()).left(16), QStringLiteral("CF83E1357EEFB8BD"));
    // A text long enough to be hashed in parts elsewhere.
    const QString text(3 * 256 * 1024 + 7, QChar(0x00E9));
    EXPECT_EQ(Crypto::digestOfText(Crypto::Algorithm::sha256, text),
        Crypto::digest(Crypto::Algorithm::sha256, text.toUtf8()));
}

TEST(CryptoWithoutLibrary, SealingSaysTheLibraryIsMissing)
{
    for (const bool sealing : { true, false }) {
        CryptoError error;
        const auto result = sealing ? Crypto::encrypt("secret", QStringLiteral("0123456789abcdef"), &error)
                                    : Crypto::decrypt(QByteArray(40, 'x'), QStringLiteral("0123456789abcdef"), &error);
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(error.code, CryptoError::cipherFailure);
        EXPECT_TRUE(error.message.startsWith(QStringLiteral("The cryptography library (libbrindlet-absent")))
            << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(QStringLiteral("cannot be loaded"))) << error.message.toStdString();
    }
    // A refused key is still told as such.
    CryptoError error;
    EXPECT_FALSE(Crypto::encrypt("secret", QStringLiteral("short"), &error));
    EXPECT_EQ(error.code, CryptoError::incorrectKeySize);
}
