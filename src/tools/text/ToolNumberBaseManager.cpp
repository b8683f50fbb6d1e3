/*
 * Keeps one number as four texts and rewrites three of them from the fourth. A row's new text goes
 * through setText(), whose signal lets a listener call convert(), which parses the source row and
 * formats the value for the others. The updating flag spans those writes, so a listener can tell
 * them from the user's edits.
 */
#include "tools/text/ToolNumberBaseManager.h"

#include "tools/text/Digits.h"

#include <limits>
#include <utility>

namespace brindlet {

ToolNumberBaseManager& ToolNumberBaseManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolNumberBaseManager* const instance = new ToolNumberBaseManager;
    return *instance;
}

// Starts with four empty rows, because setText() indexes the list directly and never grows it.
ToolNumberBaseManager::ToolNumberBaseManager(QObject* parent)
    : QObject(parent)
    , m_bases(allCases().size())
{
}

const QList<ToolNumberBaseManager::Base>& ToolNumberBaseManager::allCases()
{
    static const QList<Base> cases = { Base::base2, Base::base8, Base::base10, Base::base16 };
    return cases;
}

std::optional<ToolNumberBaseManager::Base> ToolNumberBaseManager::base(int rawValue)
{
    // Valid only while the enum's values run from 0 without gaps, in step with allCases().
    if (rawValue < 0 || rawValue >= allCases().size()) {
        return std::nullopt;
    }
    return static_cast<Base>(rawValue);
}

int ToolNumberBaseManager::radix(Base base)
{
    switch (base) {
    case Base::base2:
        return 2;
    case Base::base8:
        return 8;
    case Base::base10:
        return 10;
    case Base::base16:
        return 16;
    }
    return 10;
}

QString ToolNumberBaseManager::name(Base base)
{
    switch (base) {
    case Base::base2:
        return QStringLiteral("Binary");
    case Base::base8:
        return QStringLiteral("Octal");
    case Base::base10:
        return QStringLiteral("Decimal");
    case Base::base16:
        return QStringLiteral("Hexadecimal");
    }
    return QString();
}

QString ToolNumberBaseManager::title(Base base)
{
    return name(base) + QStringLiteral(" (Base ") + QString::number(radix(base)) + QLatin1Char(')');
}

void ToolNumberBaseManager::setText(Base base, const QString& text)
{
    QString& row = m_bases[static_cast<int>(base)];
    if (row == text) {
        return;
    }
    row = text;
    emit basesChanged();
}

void ToolNumberBaseManager::convert(Base from)
{
    // The page reacts to each write as it happens, so the flag is needed only while writing; it
    // is cleared at once, so the user's next keystroke converts however soon it comes.
    const bool wasUpdating = std::exchange(m_isUpdating, true);
    // Recorded even when parsing fails, since isStale() judges the other rows by this one.
    m_source = from;
    const std::optional<qint64> value = parse(text(from), radix(from));
    if (value) {
        for (Base target : allCases()) {
            if (target != from) {
                setText(target, format(*value, radix(target)));
            }
        }
    }
    m_isUpdating = wasUpdating;
}

void ToolNumberBaseManager::paste(Base base, const QString& text)
{
    // The pasted row is the source, whichever row has the focus.
    const bool wasUpdating = std::exchange(m_isUpdating, true);
    // The flag is already set, so the signal sent here starts no conversion from a focused row.
    // The nested convert() restores it to true, and only the last line here ends the update.
    setText(base, text);
    convert(base);
    m_isUpdating = wasUpdating;
}

bool ToolNumberBaseManager::isStale(Base base) const
{
    if (!m_source || base == *m_source || text(base).isEmpty()) {
        return false;
    }
    return !parse(text(*m_source), radix(*m_source));
}

std::optional<qint64> ToolNumberBaseManager::parse(QStringView text, int radix)
{
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        at = 1;
    }
    if (at == text.size()) {
        return std::nullopt; // empty, or a sign alone
    }
    // A negative number may reach 2^63, one more than a positive one.
    const quint64 limit
        = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at].unicode());
        if (digit < 0 || digit >= radix) {
            return std::nullopt;
        }
        // Tested before multiplying, so the sum cannot wrap. In decimal, after 922337203685477580
        // a 7 is accepted, as (limit - 7) / 10 equals that number, but an 8 gives
        // 922337203685477579 and is refused.
        if (magnitude > (limit - quint64(digit)) / quint64(radix)) {
            return std::nullopt; // beyond the 64-bit range
        }
        magnitude = magnitude * quint64(radix) + quint64(digit);
    }
    if (!negative) {
        return qint64(magnitude);
    }
    // 2^63 has no positive qint64 to negate, so the minimum is returned directly.
    return magnitude == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                        : -qint64(magnitude);
}

QString ToolNumberBaseManager::format(qint64 value, int radix)
{
    if (value >= 0) {
        return QString::number(quint64(value), radix);
    }
    // Adding 1 before negating keeps the minimum in range. For -255 this gives 254 + 1 = 255, so
    // "-ff" in hexadecimal.
    const quint64 magnitude = quint64(-(value + 1)) + 1;
    return QLatin1Char('-') + QString::number(magnitude, radix);
}

} // namespace brindlet
