/*
 * Checks digests, hex rendering and authenticated encryption under a text key. Digests are
 * compared with published values, and hashing text is compared with hashing its UTF-8 bytes in one
 * go. The sealing tests encrypt and decrypt again, and also open boxes written out by hand. A box
 * is a 12-byte nonce, the ciphertext and a 16-byte tag, so it is 28 bytes longer than its
 * plaintext. Refused input gives an empty optional, with the reason in a separate error object.
 */
#include "foundation/security/Crypto.h"

#include "foundation/Utf8.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using plimsworth::Crypto;
using plimsworth::CryptoError;
using plimsworth::Digest;

namespace {

// Accepts either letter case, but QByteArray::fromHex skips characters that are not hex digits, so
// a typo in a vector shows up as wrong bytes and not as an error.
QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// Carries both the enum value and the matching named function, so one row checks two entry points
// against the same result.
struct DigestVector {
    Crypto::Algorithm algorithm;
    QString (*function)(const QByteArray&);
    QByteArray input;
    const char* expected; // lower case, as published
};

} // namespace

TEST(CryptoDigest, MatchesPublishedVectorsInUpperCase)
{
    const QByteArray fox("The quick brown fox jumps over the lazy dog");
    const DigestVector vectors[] = {
        { Crypto::Algorithm::md5, Crypto::md5, "", "d41d8cd98f00b204e9800998ecf8427e" },
        { Crypto::Algorithm::md5, Crypto::md5, "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { Crypto::Algorithm::md5, Crypto::md5, fox, "9e107d9d372bb6826bd81d3542a419d6" },
        { Crypto::Algorithm::sha1, Crypto::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { Crypto::Algorithm::sha1, Crypto::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { Crypto::Algorithm::sha256, Crypto::sha256, "",
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { Crypto::Algorithm::sha256, Crypto::sha256, "abc",
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { Crypto::Algorithm::sha384, Crypto::sha384, "",
            "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b" },
        { Crypto::Algorithm::sha384, Crypto::sha384, "abc",
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7" },
        { Crypto::Algorithm::sha512, Crypto::sha512, "",
            "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd"
            "47417a81a538327af927da3e" },
        { Crypto::Algorithm::sha512, Crypto::sha512, "abc",
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423"
            "643ce80e2a9ac94fa54ca49f" },
    };
    const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    for (const auto& v : vectors) {
        // The vectors are lower case while the code renders upper case, so the expected text is
        // converted before comparing.
        const QString expected = QString::fromLatin1(v.expected).toUpper();
        const QString text = v.function(v.input);
        EXPECT_EQ(text, expected) << v.input.constData();
        EXPECT_TRUE(upperHex.match(text).hasMatch()) << text.toStdString();
        // The same input goes through the enum route, which returns raw bytes as well as text. Two
        // hex digits make a byte, so MD5's 32 digits must come with 16 bytes.
        const Digest digest = Crypto::digest(v.algorithm, v.input);
        EXPECT_EQ(digest.hexString(), expected);
        EXPECT_EQ(digest.data(), fromHex(v.expected));
        EXPECT_EQ(digest.bytes().size(), size_t(expected.size() / 2));
    }
}

TEST(CryptoDigest, LengthsPerAlgorithm)
{
    // Characters of one, two and three UTF-8 bytes show that the length depends on the algorithm
    // alone: SHA-256 gives 256 bits, at four bits a digit 64 characters.
    const QByteArray input = QStringLiteral("héllo wörld ✓").toUtf8();
    EXPECT_EQ(Crypto::md5(input).size(), 32);
    EXPECT_EQ(Crypto::sha1(input).size(), 40);
    EXPECT_EQ(Crypto::sha256(input).size(), 64);
    EXPECT_EQ(Crypto::sha384(input).size(), 96);
    EXPECT_EQ(Crypto::sha512(input).size(), 128);
}

TEST(CryptoDigest, TextDigestEqualsTheDigestOfItsUtf8BytesAcrossParts)
{
    // Long texts are hashed a part at a time (a part is 256 Ki UTF-16 units): the digest must
    // not depend on where the parts end.
    constexpr qsizetype part = 256 * 1024;
    // Placed after part - 1 units, its high half is the last unit of the first part, at index
    // 262143, and its low half opens the next. Encoding the halves separately would change the
    // bytes.
    const QString pair = QStringLiteral("\U0001F469"); // two UTF-16 units
    const auto filled = [](qsizetype units, QChar with) { return QString(units, with); };
    // Unpaired surrogates must be encoded as Utf8::encoded does, even beside an edge. In the last
    // case the three-unit pattern fills exactly three parts, but 262144 is not a multiple of 3, so
    // the first two edges cut through a pattern; the surrogate pairs follow in a fourth, shorter
    // part.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        { "empty", QString() },
        { "short", QStringLiteral("héllo wörld ✓") },
        { "exactly one part", filled(part, u'a') },
        { "a pair across the first edge", filled(part - 1, u'a') + pair + filled(10, u'b') },
        { "a lone high surrogate at the edge", filled(part - 1, u'a') + QChar(0xD800) + filled(10, u'b') },
        { "a lone low surrogate after the edge", filled(part, u'a') + QChar(0xDC00) + QStringLiteral("é") },
        { "many parts of mixed widths", QStringLiteral("aé✓").repeated(part) + pair.repeated(part / 3) },
    };
    for (const Crypto::Algorithm algorithm : { Crypto::Algorithm::md5, Crypto::Algorithm::sha256 }) {
        for (const auto& c : cases) {
            EXPECT_EQ(
                Crypto::digestOfText(algorithm, c.text), Crypto::digest(algorithm, plimsworth::Utf8::encoded(c.text)))
                << c.name;
        }
    }
}

TEST(CryptoHex, RendersBytesAsUpperCaseHex)
{
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end. Small bytes keep their leading zero: 0x0A becomes "0A".
    EXPECT_EQ(plimsworth::hexString(QByteArray("\x00\x0A\xFF", 3)), QStringLiteral("000AFF"));
    EXPECT_EQ(plimsworth::hexString(QByteArray()), QString());
    EXPECT_EQ(plimsworth::hexString(fromHex("0123456789abcdef")), QStringLiteral("0123456789ABCDEF"));
}

TEST(CryptoSeal, KeyLengthsInUtf8Bytes)
{
    const QString e = QStringLiteral("é"); // two UTF-8 bytes
    // Length is counted in UTF-8 bytes, not characters. Exactly 16, 24 or 32 bytes are accepted
    // and longer keys are cut to 32, but in-between lengths are neither padded nor shortened: 17
    // and 31 are refused. Fifteen "é" and an "a" are 16 characters but 30 + 1 = 31 bytes.
    const struct {
        QString key;
        bool accepted;
    } cases[] = {
        { QString(16, u'k'), true },
        { QString(24, u'k'), true },
        { QString(32, u'k'), true },
        { QString(40, u'k'), true }, // cut to 32
        { e.repeated(16), true }, // 16 characters, 32 bytes
        { e.repeated(8), true }, // 8 characters, 16 bytes
        { QString(15, u'k'), false },
        { QString(17, u'k'), false },
        { QString(31, u'k'), false },
        { e.repeated(15) + u'a', false }, // 16 characters, 31 bytes
        { QString(), false },
    };
    const QByteArray plaintext("attack at dawn");
    for (const auto& c : cases) {
        CryptoError error;
        const auto box = Crypto::encrypt(plaintext, c.key, &error);
        EXPECT_EQ(box.has_value(), c.accepted) << c.key.toStdString();
        if (box) {
            // Opens with the key as given, so the 40-character key has to be cut the same way on
            // both sides.
            EXPECT_EQ(Crypto::decrypt(*box, c.key), plaintext);
        } else {
            EXPECT_EQ(error.code, CryptoError::incorrectKeySize);
            EXPECT_FALSE(error.message.isEmpty());
        }
    }
}

TEST(CryptoSeal, BoxLayoutAndRoundTrip)
{
    const QString key(QStringLiteral("0123456789abcdef0123456789abcdef"));
    // The lengths lie around the 16-byte AES block. GCM adds no padding, so 17 bytes of plaintext
    // give a box of 45, not one rounded up to a full block.
    for (const qsizetype n : { 0, 1, 15, 16, 17, 1000 }) {
        const QByteArray plaintext(n, 'x');
        const auto box = Crypto::encrypt(plaintext, key);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->size(), n + 28);
        EXPECT_EQ(Crypto::decrypt(*box, key), plaintext);
    }
    // A fresh nonce per sealing.
    const auto first = Crypto::encrypt("same", key);
    const auto second = Crypto::encrypt("same", key);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The first 12 bytes are the nonce, compared separately because the boxes must differ there
    // and not just somewhere. Reusing a nonce under one key breaks GCM's protection.
    EXPECT_NE(first->left(12), second->left(12));
}

TEST(CryptoSeal, LongKeyIsCutToItsFirst32Bytes)
{
    const QString longKey = QStringLiteral("0123456789abcdef0123456789abcdefEXTRA-BY"); // 40 bytes
    // The key is plain ASCII, so 32 characters are also 32 bytes, the same place where the code
    // cuts.
    const QString cut = longKey.left(32);
    const auto sealedWithLong = Crypto::encrypt("payload", longKey);
    const auto sealedWithCut = Crypto::encrypt("payload", cut);
    ASSERT_TRUE(sealedWithLong && sealedWithCut);
    // Opening crosswise proves that both spellings give the same key; using one key for both steps
    // would also pass if the extra bytes counted.
    EXPECT_EQ(Crypto::decrypt(*sealedWithLong, cut), QByteArray("payload"));
    EXPECT_EQ(Crypto::decrypt(*sealedWithCut, longKey), QByteArray("payload"));
}

TEST(CryptoSeal, OpensBoxesOfThePublishedGcmVectors)
{
    // AES-128-GCM with an all-zero key and nonce: the empty plaintext and one zero block.
    const QString zeroKey(16, QChar(0));
    // Nonce and tag with no ciphertext between them: 28 bytes, the shortest box that can open.
    const QByteArray emptyBox = fromHex("000000000000000000000000"
                                        "58e2fccefa7e3061367f1d57a4e7455a");
    // An empty plaintext is a success: the optional holds an empty array, which differs from the
    // nullopt of a failed opening.
    EXPECT_EQ(Crypto::decrypt(emptyBox, zeroKey), QByteArray());
    const QByteArray blockBox = fromHex("000000000000000000000000"
                                        "0388dace60b6a392f328c2b971b2fe78"
                                        "ab6e47d42cec13bdf53a67b21257bddf");
    EXPECT_EQ(Crypto::decrypt(blockBox, zeroKey), QByteArray(16, '\0'));
}

TEST(CryptoSeal, FailedOpeningIsReportedNotPassedThrough)
{
    const QString key(QStringLiteral("0123456789abcdef"));
    const auto box = Crypto::encrypt("secret text", key);
    ASSERT_TRUE(box);

    QByteArray altered = *box;
    // Index 14 lies past the 12-byte nonce, in the third ciphertext byte; the 11 bytes of text
    // occupy 12 to 22. One flipped bit must be enough to fail.
    altered[14] = char(altered[14] ^ 0x01);
    QByteArray alteredTag = *box;
    alteredTag[alteredTag.size() - 1] = char(alteredTag.back() ^ 0x80);

    // The two size cases mark the boundary: 27 bytes cannot hold nonce and tag and are refused for
    // their length, while 28 pass that check and fail authentication. A key of unusable length has
    // its own code, unlike a well-formed but different key.
    const struct {
        const char* name;
        QByteArray input;
        QString key;
        int code;
    } cases[] = {
        { "27 bytes", QByteArray(27, 'a'), key, CryptoError::incorrectParameterSize },
        { "empty", QByteArray(), key, CryptoError::incorrectParameterSize },
        { "changed ciphertext", altered, key, CryptoError::authenticationFailure },
        { "changed tag", alteredTag, key, CryptoError::authenticationFailure },
        { "other key", *box, QStringLiteral("fedcba9876543210"), CryptoError::authenticationFailure },
        { "refused key", *box, QStringLiteral("short"), CryptoError::incorrectKeySize },
        { "28 zero bytes", QByteArray(28, '\0'), key, CryptoError::authenticationFailure },
    };
    for (const auto& c : cases) {
        // A fresh error for each case keeps a code from an earlier one from satisfying the check
        // below.
        CryptoError error;
        EXPECT_EQ(Crypto::decrypt(c.input, c.key, &error), std::nullopt) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
    }
}
