#pragma once

// Message digests and AES-GCM sealed boxes on raw bytes.
//
//   QString hex = Crypto::sha256(text.toUtf8());        // 64 upper-case hex digits
//   Digest d = Crypto::digest(Crypto::Algorithm::md5, bytes);
//   d.data(); d.bytes(); d.hexString();
//   QString h = hexString(QByteArray("\x00\x0A\xFF", 3)); // "000AFF"
//
//   CryptoError error;
//   std::optional<QByteArray> box = Crypto::encrypt(plain, QStringLiteral("0123456789abcdef"), &error);
//   std::optional<QByteArray> back = Crypto::decrypt(*box, QStringLiteral("0123456789abcdef"));
//
// A sealed box is nonce (12 bytes) ‖ ciphertext (as long as the plaintext) ‖ tag (16 bytes).
// The key is the UTF-8 bytes of the key text, cut to at most 32 bytes and used as they are:
// 16, 24 or 32 bytes give AES-128, -192 or -256; any other length is refused. There is no key
// derivation. decrypt() gives std::nullopt when the box does not open (wrong key, altered or
// short input); it never hands back its input.
//
// Everything here is a pure function and may run on any thread.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace plimsworth {

// The bytes as upper-case hexadecimal, two digits per byte, no separators ("" for no bytes).
QString hexString(const QByteArray& bytes);

// The result of one hash function.
class Digest {
public:
    Digest() = default;
    explicit Digest(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }

    std::vector<std::uint8_t> bytes() const;
    const QByteArray& data() const { return m_bytes; }
    // Upper-case hexadecimal, as hexString() above.
    QString hexString() const { return plimsworth::hexString(m_bytes); }

    friend bool operator==(const Digest&, const Digest&) = default;

private:
    QByteArray m_bytes;
};

// Why sealing failed.
struct CryptoError {
    enum Code {
        none = 0,
        incorrectKeySize = 1, // the key is not 16, 24 or 32 bytes
        incorrectParameterSize = 2, // the box is shorter than nonce + tag
        authenticationFailure = 3, // the tag does not verify
        cipherFailure = 4, // the cipher library failed
    };
    QString domain;
    int code = none;
    QString message;
};

class Crypto {
public:
    enum class Algorithm { md5, sha1, sha256, sha384, sha512 };

    static constexpr int nonceSize = 12;
    static constexpr int tagSize = 16;

    static Digest digest(Algorithm algorithm, const QByteArray& bytes);
    // The digest of the text's UTF-8 bytes (an unpaired surrogate as U+FFFD, as Utf8::encoded
    // writes it). A long text is encoded a part at a time on another thread while the parts
    // before it are hashed, so the bytes are never all held at once.
    static Digest digestOfText(Algorithm algorithm, QStringView text);

    // Upper-case hexadecimal digests (32, 40, 64, 96 and 128 characters).
    static QString md5(const QByteArray& bytes);
    static QString sha1(const QByteArray& bytes);
    static QString sha256(const QByteArray& bytes);
    static QString sha384(const QByteArray& bytes);
    static QString sha512(const QByteArray& bytes);

    // Seals `plaintext` under `key` with a fresh random nonce. On failure gives std::nullopt and,
    // when `error` is given, says why.
    static std::optional<QByteArray> encrypt(
        const QByteArray& plaintext, const QString& key, CryptoError* error = nullptr);
    // Opens a sealed box. std::nullopt when the key is refused, the input is shorter than
    // 28 bytes or the tag does not verify.
    static std::optional<QByteArray> decrypt(const QByteArray& box, const QString& key, CryptoError* error = nullptr);
};

} // namespace plimsworth
