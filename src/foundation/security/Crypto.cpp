/*
 * Computes message digests and seals or opens AES-GCM boxes, calling the cryptography library
 * through the one shared table of its functions. Digests fall back to QtCore when the library
 * cannot be used; sealing and opening are refused instead. A long text is hashed on the calling
 * thread while a second one encodes it, the two meeting in a small ring of parts under one mutex.
 * Sealing and opening take the same path: key text to bytes, byte count to cipher, then one
 * context driven through a fixed order of calls in which the first failure ends the rest.
 */
#include "foundation/security/Crypto.h"

#include "foundation/Utf8.h"
#include "foundation/security/CryptoLibrary.h"

#include <QChar>
#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace plimsworth {

namespace {

using detail::CryptoLibrary;

// The cryptography library's functions, every call below goes through.
const CryptoLibrary& library()
{
    return CryptoLibrary::shared();
}

const EVP_MD* hashFunction(Crypto::Algorithm algorithm)
{
    switch (algorithm) {
    case Crypto::Algorithm::md5:
        return library().EVP_md5();
    case Crypto::Algorithm::sha1:
        return library().EVP_sha1();
    case Crypto::Algorithm::sha256:
        return library().EVP_sha256();
    case Crypto::Algorithm::sha384:
        return library().EVP_sha384();
    case Crypto::Algorithm::sha512:
        return library().EVP_sha512();
    }
    return library().EVP_sha256();
}

// The same digest from QtCore's own implementation, for a process without the library: slower,
// but a cache key or a hash shown to the user stays what it is.
QCryptographicHash::Algorithm qtHashFunction(Crypto::Algorithm algorithm)
{
    switch (algorithm) {
    case Crypto::Algorithm::md5:
        return QCryptographicHash::Md5;
    case Crypto::Algorithm::sha1:
        return QCryptographicHash::Sha1;
    case Crypto::Algorithm::sha256:
        return QCryptographicHash::Sha256;
    case Crypto::Algorithm::sha384:
        return QCryptographicHash::Sha384;
    case Crypto::Algorithm::sha512:
        return QCryptographicHash::Sha512;
    }
    return QCryptographicHash::Sha256;
}

const EVP_CIPHER* gcmCipher(qsizetype keySize)
{
    switch (keySize) {
    case 16:
        return library().EVP_aes_128_gcm();
    case 24:
        return library().EVP_aes_192_gcm();
    case 32:
        return library().EVP_aes_256_gcm();
    default:
        return nullptr;
    }
}

// The key bytes: the UTF-8 of the key text, at most its first 32 bytes.
QByteArray keyBytes(const QString& key)
{
    // The cut counts bytes, not characters: 31 ASCII letters and one two-byte character are 33
    // bytes, so that character loses its second byte and the key is still 32 bytes long.
    return key.toUtf8().left(32);
}

void report(CryptoError* error, int code, const char* message)
{
    if (error) {
        *error = CryptoError { QStringLiteral("plimsworth.Crypto"), code, QString::fromLatin1(message) };
    }
}

// The cipher for the key, or nullptr after saying why there is none.
const EVP_CIPHER* cipherFor(const QByteArray& keyData, CryptoError* error)
{
    // The length is judged before the library is touched, so a key of, say, 20 bytes is reported
    // as incorrectKeySize even where the library cannot be loaded.
    if (keyData.size() != 16 && keyData.size() != 24 && keyData.size() != 32) {
        report(error, CryptoError::incorrectKeySize, "The key must be 16, 24 or 32 bytes long.");
        return nullptr;
    }
    if (!library().isAvailable()) {
        if (error) {
            *error = CryptoError { QStringLiteral("plimsworth.Crypto"), CryptoError::cipherFailure, library().failure };
        }
        return nullptr;
    }
    return gcmCipher(keyData.size());
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { library().EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// data() on a non-const array detaches it, so writes through this pointer do not reach another
// copy; the pointer holds until the array is resized or reassigned.
unsigned char* bytesOf(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// OpenSSL takes int lengths; feed long inputs in slices.
bool cipherUpdate(EVP_CIPHER_CTX* context, unsigned char* out, const unsigned char* in, qsizetype length)
{
    // 2^30 is below the largest int, so the cast of n cannot overflow: 2.5 GiB goes in as slices
    // of 1, 1 and 0.5 GiB. An empty input makes no call and succeeds.
    constexpr qsizetype slice = 1 << 30;
    while (length > 0) {
        const int n = int(std::min(length, slice));
        int written = 0;
        if (library().EVP_CipherUpdate(context, out, &written, in, n) != 1) {
            return false;
        }
        out += written;
        in += n;
        length -= n;
    }
    return true;
}

} // namespace

QString hexString(const QByteArray& bytes)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString text(bytes.size() * 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        // char may be signed: without the cast 0xFF would be -1 and the shift would index before
        // the table. As unsigned, 0xAF gives the digits 10 and 15, "AF".
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(digits[byte >> 4]);
        *out++ = QChar(digits[byte & 0x0F]);
    }
    return text;
}

std::vector<std::uint8_t> Digest::bytes() const
{
    return std::vector<std::uint8_t>(m_bytes.begin(), m_bytes.end());
}

Digest Crypto::digest(Algorithm algorithm, const QByteArray& bytes)
{
    if (!library().isAvailable()) {
        return Digest(QCryptographicHash::hash(bytes, qtHashFunction(algorithm)));
    }
    // Room for the longest digest the library makes; the call reports the real length and the rest
    // is cut off, so SHA-256 leaves 32 bytes.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    // A one-shot digest: one update with all the bytes (none for an empty input).
    library().EVP_Digest(
        bytes.constData(), size_t(bytes.size()), bytesOf(out), &length, hashFunction(algorithm), nullptr);
    out.truncate(qsizetype(length));
    return Digest(out);
}

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { library().EVP_MD_CTX_free(context); }
};

// The UTF-8 parts of a text, encoded on a thread of their own a few parts ahead of the reader.
class EncodedParts {
public:
    // UTF-16 units per part: half a megabyte of text, encoded in one go on one thread.
    static constexpr qsizetype partUnits = 256 * 1024;

    explicit EncodedParts(QStringView text)
        : m_text(text)
        , m_encoder([this] { encodeAll(); })
    {
    }
    // Also ends an encoder that still has parts to hand over, when the reader leaves before next()
    // gave std::nullopt. The join must come before the members go, as the encoder uses them.
    ~EncodedParts()
    {
        {
            // Set under the mutex, or the encoder could test the flag, miss both the change and
            // the notification, and then sleep for good with join() waiting on it.
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        m_encoder.join();
    }

    // The next part, or std::nullopt once the text is done.
    std::optional<QByteArray> next()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_read < m_written || m_finished; });
        // The wait also ends on m_finished, yet parts still in the ring are handed out first: only
        // an empty ring means the text is done.
        if (m_read == m_written) {
            return std::nullopt;
        }
        // The counters only grow and the remainder picks the slot, so with four slots part 4
        // (counted from 0) takes the place of part 0.
        QByteArray part = std::move(m_slots[m_read % m_slots.size()]);
        ++m_read;
        lock.unlock();
        m_changed.notify_all();
        return part;
    }

private:
    void encodeAll()
    {
        qsizetype begin = 0;
        while (begin < m_text.size()) {
            qsizetype end = std::min(m_text.size(), begin + partUnits);
            // A part never ends between the two halves of a surrogate pair.
            if (end < m_text.size() && QChar::isHighSurrogate(m_text[end - 1].unicode())
                && QChar::isLowSurrogate(m_text[end].unicode())) {
                // Takes the low half in as well: a pair at units 262143 and 262144 makes the first
                // part 262145 units long. Split, each half would be encoded as an unpaired
                // surrogate and the digest would change.
                ++end;
            }
            QByteArray part = Utf8::encoded(m_text.sliced(begin, end - begin));
            begin = end;
            std::unique_lock lock(m_mutex);
            // Waits while all four slots are full, which bounds the encoded text held ahead of the
            // reader; the destructor's m_stopped ends the wait too.
            m_changed.wait(lock, [this] { return m_written - m_read < qsizetype(m_slots.size()) || m_stopped; });
            if (m_stopped) {
                return;
            }
            m_slots[m_written % m_slots.size()] = std::move(part);
            ++m_written;
            lock.unlock();
            m_changed.notify_all();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    // Only a view: the text must stay alive and unchanged until the encoder is joined.
    QStringView m_text;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<QByteArray, 4> m_slots;
    // Parts put in and taken out so far; m_written - m_read is the number waiting, from 0 to 4.
    qsizetype m_written = 0;
    qsizetype m_read = 0;
    bool m_finished = false;
    bool m_stopped = false;
    std::thread m_encoder; // last: it starts once everything above is in place
};

} // namespace

Digest Crypto::digestOfText(Algorithm algorithm, QStringView text)
{
    if (text.size() <= EncodedParts::partUnits || !library().isAvailable()) {
        return digest(algorithm, Utf8::encoded(text));
    }
    const std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(library().EVP_MD_CTX_new());
    if (!context || library().EVP_DigestInit_ex(context.get(), hashFunction(algorithm), nullptr) != 1) {
        return digest(algorithm, Utf8::encoded(text));
    }
    EncodedParts parts(text);
    while (const std::optional<QByteArray> part = parts.next()) {
        library().EVP_DigestUpdate(context.get(), part->constData(), size_t(part->size()));
    }
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    library().EVP_DigestFinal_ex(context.get(), bytesOf(out), &length);
    out.truncate(qsizetype(length));
    return Digest(out);
}

QString Crypto::md5(const QByteArray& bytes)
{
    return digest(Algorithm::md5, bytes).hexString();
}

QString Crypto::sha1(const QByteArray& bytes)
{
    return digest(Algorithm::sha1, bytes).hexString();
}

QString Crypto::sha256(const QByteArray& bytes)
{
    return digest(Algorithm::sha256, bytes).hexString();
}

QString Crypto::sha384(const QByteArray& bytes)
{
    return digest(Algorithm::sha384, bytes).hexString();
}

QString Crypto::sha512(const QByteArray& bytes)
{
    return digest(Algorithm::sha512, bytes).hexString();
}

std::optional<QByteArray> Crypto::encrypt(const QByteArray& plaintext, const QString& key, CryptoError* error)
{
    const QByteArray keyData = keyBytes(key);
    const EVP_CIPHER* cipher = cipherFor(keyData, error);
    if (!cipher) {
        return std::nullopt;
    }

    // One buffer for all three pieces, so nothing is joined afterwards: 5 bytes of plaintext give
    // 12 + 5 + 16 = 33, with the ciphertext at 12 and the tag at 17.
    QByteArray box(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    unsigned char* nonce = bytesOf(box);
    unsigned char* ciphertext = nonce + nonceSize;
    unsigned char* tag = ciphertext + plaintext.size();
    CipherContext context(library().EVP_CIPHER_CTX_new());
    int finalLength = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce set, as the length decides how much of the nonce is read. The tag exists only
    // after the final call, which writes no bytes itself in GCM; tag merely gives it an address.
    const bool sealed = context && library().RAND_bytes(nonce, nonceSize) == 1
        && library().EVP_EncryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr) == 1
        && library().EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && library().EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(keyData), nonce) == 1
        && cipherUpdate(context.get(), ciphertext, bytesOf(plaintext), plaintext.size())
        && library().EVP_EncryptFinal_ex(context.get(), tag, &finalLength) == 1
        && library().EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
    if (!sealed) {
        report(error, CryptoError::cipherFailure, "The cipher could not seal the data.");
        return std::nullopt;
    }
    return box;
}

std::optional<QByteArray> Crypto::decrypt(const QByteArray& box, const QString& key, CryptoError* error)
{
    const QByteArray keyData = keyBytes(key);
    const EVP_CIPHER* cipher = cipherFor(keyData, error);
    if (!cipher) {
        return std::nullopt;
    }
    // Exactly 28 bytes is accepted: that is a sealed empty plaintext, whose tag is still checked.
    if (box.size() < nonceSize + tagSize) {
        report(error, CryptoError::incorrectParameterSize, "The sealed box is too short.");
        return std::nullopt;
    }

    const qsizetype textLength = box.size() - nonceSize - tagSize;
    const unsigned char* nonce = bytesOf(box);
    const unsigned char* ciphertext = nonce + nonceSize;
    QByteArray tag = box.right(tagSize);
    QByteArray plaintext(textLength, Qt::Uninitialized);
    CipherContext context(library().EVP_CIPHER_CTX_new());
    int finalLength = 0;
    // Same order as in encrypt(), except that the expected tag is handed over before the final
    // call, which compares against it.
    const bool ready = context && library().EVP_DecryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr) == 1
        && library().EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && library().EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(keyData), nonce) == 1
        && cipherUpdate(context.get(), bytesOf(plaintext), ciphertext, textLength)
        && library().EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1;
    if (!ready) {
        report(error, CryptoError::cipherFailure, "The cipher could not open the data.");
        return std::nullopt;
    }
    // The tag is checked here; until it verifies, nothing decrypted leaves this function.
    if (library().EVP_DecryptFinal_ex(context.get(), bytesOf(plaintext) + textLength, &finalLength) != 1) {
        // The same answer for a wrong key and for altered bytes, which the tag cannot tell apart.
        report(error, CryptoError::authenticationFailure, "The sealed box did not authenticate.");
        return std::nullopt;
    }
    return plaintext;
}

} // namespace plimsworth
