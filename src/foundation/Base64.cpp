/*
 * Converts groups of three bytes to four characters and back. The place of a group in the output
 * follows from its index, so forEachPart() can run ranges of groups that write to one buffer
 * without locks. The group that may carry padding is handled separately after those ranges.
 */
#include "foundation/Base64.h"

#include "foundation/Parallel.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace plimsworth::Base64 {

namespace {

constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each ASCII character in the alphabet, -1 for the others.
constexpr std::array<std::int8_t, 128> decodeTable()
{
    std::array<std::int8_t, 128> table {};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) {
        table[alphabet[i]] = static_cast<std::int8_t>(i);
    }
    return table;
}
constexpr std::array<std::int8_t, 128> values = decodeTable();

std::uint32_t value(char16_t c)
{
    // The -1 of the table widens to 0xFFFFFFFF, so an invalid character, ASCII or not, has its top
    // bit set, which the 0 to 63 of the alphabet do not.
    return c < 128 ? static_cast<std::uint32_t>(values[c]) : 0xFFFFFFFFu;
}

} // namespace

QString encoded(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const qsizetype triples = size / 3;
    const qsizetype rest = size % 3;
    // Five bytes make one triple and a rest of two, hence 8 characters. The buffer starts
    // uninitialised, so the code below has to fill every position.
    QString text((triples + (rest ? 1 : 0)) * 4, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* out = reinterpret_cast<char16_t*>(text.data());
    adviseLargeBuffer(out, text.size() * qsizetype(sizeof(char16_t)));
    forEachPart(triples, 3, [in, out](qsizetype begin, qsizetype end) {
        const unsigned char* from = in + begin * 3;
        char16_t* to = out + begin * 4;
        for (qsizetype i = begin; i < end; ++i, from += 3, to += 4) {
            const std::uint32_t group = (std::uint32_t(from[0]) << 16) | (std::uint32_t(from[1]) << 8) | from[2];
            to[0] = alphabet[(group >> 18) & 63];
            to[1] = alphabet[(group >> 12) & 63];
            to[2] = alphabet[(group >> 6) & 63];
            to[3] = alphabet[group & 63];
        }
    });
    if (rest > 0) {
        const unsigned char* from = in + triples * 3;
        char16_t* to = out + triples * 4;
        // For "hi" the group is 0x686900: its sextets 26, 6 and 36 give "aGk", and "=" stands for
        // the missing third byte.
        const std::uint32_t group = (std::uint32_t(from[0]) << 16) | (rest == 2 ? std::uint32_t(from[1]) << 8 : 0);
        to[0] = alphabet[(group >> 18) & 63];
        to[1] = alphabet[(group >> 12) & 63];
        to[2] = rest == 2 ? alphabet[(group >> 6) & 63] : u'=';
        to[3] = u'=';
    }
    return text;
}

std::optional<QByteArray> strictDecoded(QStringView text)
{
    const qsizetype size = text.size();
    if (size % 4 != 0) {
        return std::nullopt;
    }
    if (size == 0) {
        return QByteArray();
    }
    const char16_t* in = text.utf16();
    // Reading two characters back is possible because the size is at least 4 here.
    const qsizetype padding = in[size - 1] != u'=' ? 0 : (in[size - 2] == u'=' ? 2 : 1);
    const qsizetype quads = size / 4;
    QByteArray bytes(quads * 3 - padding, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    adviseLargeBuffer(out, bytes.size());

    // Every quad but the last holds four characters of the alphabet.
    std::atomic<bool> valid = true;
    forEachPart(quads - 1, 4, [in, out, &valid](qsizetype begin, qsizetype end) {
        const char16_t* from = in + begin * 4;
        unsigned char* to = out + begin * 3;
        std::uint32_t invalid = 0;
        for (qsizetype i = begin; i < end; ++i, from += 4, to += 3) {
            const std::uint32_t a = value(from[0]), b = value(from[1]), c = value(from[2]), d = value(from[3]);
            // Bad characters are collected in one bit and tested after the loop, which keeps
            // branches out of it. Output written for them is discarded with the buffer.
            invalid |= (a | b | c | d) & 0x80000000u;
            const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
            to[0] = static_cast<unsigned char>(group >> 16);
            to[1] = static_cast<unsigned char>(group >> 8);
            to[2] = static_cast<unsigned char>(group);
        }
        if (invalid != 0) {
            // Parts may run on different threads, so the flag is atomic; it changes in one
            // direction, from true to false.
            valid = false;
        }
    });
    if (!valid) {
        return std::nullopt;
    }

    // The last quad, with its padding.
    const char16_t* last = in + size - 4;
    std::uint32_t group = 0;
    for (qsizetype i = 0; i < 4 - padding; ++i) {
        const std::uint32_t digit = value(last[i]);
        if (digit > 63) {
            return std::nullopt; // includes an "=" before the padding
        }
        group |= digit << (18 - 6 * i);
    }
    unsigned char* to = out + (quads - 1) * 3;
    // "aGk=" has a padding of 1: three digits rebuild 0x686900 and two bytes, 0x68 and 0x69, are
    // written.
    for (qsizetype i = 0; i < 3 - padding; ++i) {
        to[i] = static_cast<unsigned char>(group >> (16 - 8 * i));
    }
    return bytes;
}

} // namespace plimsworth::Base64
