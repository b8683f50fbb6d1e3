#include "foundation/Utf8.h"

#include "foundation/Parallel.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

namespace plimsworth {

namespace {

// Splits [0, size) into `parts` ranges whose inner edges `adjust` moves forward to a boundary.
std::vector<qsizetype> edges(qsizetype size, qsizetype parts, const std::function<qsizetype(qsizetype)>& adjust)
{
    std::vector<qsizetype> result { 0 };
    for (qsizetype i = 1; i < parts; ++i) {
        const qsizetype edge = std::max(result.back(), std::min(size, adjust(size * i / parts)));
        result.push_back(edge);
    }
    result.push_back(size);
    return result;
}

// The number of UTF-8 bytes of the text, an unpaired surrogate counting as U+FFFD (3 bytes).
qsizetype utf8Length(QStringView text)
{
    qsizetype length = 0;
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

} // namespace

QByteArray Utf8::encoded(QStringView text)
{
    const qsizetype parts = partCount(text.size() * 2);
    if (parts == 1) {
        return QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless).encode(text);
    }
    // A part never starts between the two halves of a surrogate pair.
    const std::vector<qsizetype> at = edges(text.size(), parts, [text](qsizetype edge) {
        return edge > 0 && edge < text.size() && text[edge].isLowSurrogate() && text[edge - 1].isHighSurrogate()
            ? edge + 1
            : edge;
    });
    // First the length of each part in UTF-8 (counted as the encoder writes: an unpaired
    // surrogate becomes U+FFFD), then each part written in place.
    std::vector<qsizetype> lengths(parts);
    runParts(parts, [&](qsizetype i) { lengths[i] = utf8Length(text.sliced(at[i], at[i + 1] - at[i])); });
    std::vector<qsizetype> offsets { 0 };
    for (const qsizetype length : lengths) {
        offsets.push_back(offsets.back() + length);
    }
    QByteArray bytes(offsets.back(), Qt::Uninitialized);
    adviseLargeBuffer(bytes.data(), bytes.size());
    std::atomic<bool> exact = true;
    runParts(parts, [&](qsizetype i) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        const QStringView part = text.sliced(at[i], at[i + 1] - at[i]);
        char* end = encoder.appendToBuffer(bytes.data() + offsets[i], part);
        exact = exact && end == bytes.data() + offsets[i + 1];
    });
    return exact ? bytes
                 : QByteArray(QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless).encode(text));
}

std::optional<QString> Utf8::strictlyDecoded(QByteArrayView bytes)
{
    const qsizetype parts = partCount(bytes.size());
    // A part starts at a lead byte: it is moved past at most three continuation bytes (more of
    // them in a row are invalid anyway, and the part that starts with one says so).
    const std::vector<qsizetype> at = edges(bytes.size(), parts, [bytes](qsizetype edge) {
        for (int step = 0; step < 3 && edge < bytes.size() && (static_cast<unsigned char>(bytes[edge]) & 0xC0) == 0x80;
             ++step) {
            ++edge;
        }
        return edge;
    });
    std::vector<QString> pieces(parts);
    std::atomic<bool> valid = true;
    runParts(parts, [&](qsizetype i) {
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        pieces[i] = decoder.decode(bytes.sliced(at[i], at[i + 1] - at[i]));
        if (decoder.hasError()) {
            valid = false;
        }
    });
    if (!valid) {
        return std::nullopt;
    }
    if (parts == 1) {
        return pieces.front();
    }
    std::vector<qsizetype> offsets { 0 };
    for (const QString& piece : pieces) {
        offsets.push_back(offsets.back() + piece.size());
    }
    QString text(offsets.back(), Qt::Uninitialized);
    adviseLargeBuffer(text.data(), text.size() * qsizetype(sizeof(QChar)));
    runParts(parts, [&](qsizetype i) {
        std::memcpy(text.data() + offsets[i], pieces[i].constData(), pieces[i].size() * sizeof(QChar));
    });
    return text;
}

} // namespace plimsworth
