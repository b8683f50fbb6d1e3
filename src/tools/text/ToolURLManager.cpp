/*
 * Turns text into percent-encoded form and back for a shared model. Both directions work on UTF-8
 * bytes: encoding looks each byte up in a table built at compile time, while decoding collects raw
 * bytes and checks them as UTF-8 only once all are there.
 */
#include "tools/text/ToolURLManager.h"

#include "foundation/Utf8.h"
#include "tools/text/Digits.h"

#include <array>
#include <string_view>

namespace brindlet {

namespace {

constexpr std::array<bool, 128> allowedTable()
{
    std::array<bool, 128> table {};
    for (char c = 'A'; c <= 'Z'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
    }
    for (char c = '0'; c <= '9'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
    }
    // The string_view ends before the literal's terminating NUL; looping over the bare literal
    // would mark byte 0 as allowed too. "%" must stay out of the set, or encoded text could not be
    // decoded unambiguously.
    for (char c : std::string_view("-._~!$&'()*+,;=:[]")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

constexpr std::array<bool, 128> allowed = allowedTable();

int hexValue(char16_t c)
{
    const int value = digitValue(c);
    // Values of 16 and up become -1, so callers need only test for a negative.
    return value < 16 ? value : -1;
}

} // namespace

ToolURLManager& ToolURLManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolURLManager* const instance = new ToolURLManager;
    return *instance;
}

ToolURLManager::ToolURLManager(QObject* parent)
    : ToolCodingManager(parent)
{
}

QString ToolURLManager::encoded(const QString& text)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString result;
    result.reserve(bytes.size());
    for (const char byte : bytes) {
        // A plain char may be negative, which would pass the range test below and index outside
        // the table.
        const auto value = static_cast<unsigned char>(byte);
        if (value < 128 && allowed[value]) {
            result.append(QChar(value));
        } else {
            // The high four bits come first: byte 0xC3 gives 12 and 3, hence "%C3".
            const char16_t escape[3] = { u'%', digits[value >> 4], digits[value & 0xF] };
            result.append(QStringView(escape, 3));
        }
    }
    return result;
}

std::optional<QString> ToolURLManager::decoded(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const QStringView view(text);
    qsizetype plain = 0; // start of the run of characters copied as their own bytes
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i] != u'%') {
            continue;
        }
        // For "a%20b" this copies "a", then 2 * 16 + 0 adds byte 32, and the run restarts at "b".
        bytes.append(view.mid(plain, i - plain).toUtf8());
        const int high = i + 1 < view.size() ? hexValue(view[i + 1].unicode()) : -1;
        const int low = i + 2 < view.size() ? hexValue(view[i + 2].unicode()) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
        plain = i + 1;
    }
    bytes.append(view.mid(plain).toUtf8());
    // One character may span several escapes, so only the whole is checked: "%C3%A9" decodes to
    // one character, "%C3" alone fails.
    return plimsworth::Utf8::strictlyDecoded(bytes);
}

} // namespace brindlet
