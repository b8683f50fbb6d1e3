/*
 * Does decimal arithmetic by unpacking 128-bit mantissas into vectors of digits, computing on
 * those and packing the answer again. Sums, products, quotients, parsed texts and converted
 * integers pass through DecimalMath::make(), which alone rounds, strips trailing zeros and checks
 * the exponent range; shortcuts for a zero answer return a default Decimal instead. Zero is the
 * empty vector, and comparison goes by length first, so the helpers depend on trimmed digits.
 * Parsing turns an overflow into an absent value, while the arithmetic methods let the exception
 * reach their caller.
 */
#include "foundation/Decimal.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace plimsworth {

// Arbitrary-length unsigned integers as little-endian decimal digits: small and slow, which is
// fine for numbers of at most a few hundred digits.
struct DecimalMath {
    using Digits = std::vector<std::uint8_t>;
    // Any 38-digit number fits in 128 bits, whose largest value is about 3.4 x 10^38; a 39-digit
    // one may not.
    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // Drops leading zeros, which sit at the back. Zero thus becomes the empty vector, the form
    // that compare() and the empty() tests expect.
    static void trim(Digits& a)
    {
        while (!a.empty() && a.back() == 0) {
            a.pop_back();
        }
    }

    static Digits fromInt(unsigned __int128 value)
    {
        Digits digits;
        while (value != 0) {
            digits.push_back(static_cast<std::uint8_t>(value % 10));
            value /= 10;
        }
        return digits;
    }

    // The caller keeps to maxDigits digits, as make() does before packing; a longer vector could
    // wrap around silently.
    static unsigned __int128 toInt(const Digits& digits)
    {
        unsigned __int128 value = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            value = value * 10 + *it;
        }
        return value;
    }

    // Multiplies by 10^zeros by inserting low digits at the front. Zero stays empty, as padding it
    // would give an untrimmed vector that compare() takes for a larger number.
    static Digits shifted(Digits a, int zeros)
    {
        if (!a.empty() && zeros > 0) {
            a.insert(a.begin(), static_cast<std::size_t>(zeros), 0);
        }
        return a;
    }

    static int compare(const Digits& a, const Digits& b)
    {
        // Length decides only because both sides are trimmed: {5, 0} would otherwise count as
        // larger than {7}.
        if (a.size() != b.size()) {
            return a.size() < b.size() ? -1 : 1;
        }
        for (std::size_t i = a.size(); i-- > 0;) {
            if (a[i] != b[i]) {
                return a[i] < b[i] ? -1 : 1;
            }
        }
        return 0;
    }

    static Digits add(const Digits& a, const Digits& b)
    {
        Digits result;
        int carry = 0;
        for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
            const int sum = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0) + carry;
            result.push_back(static_cast<std::uint8_t>(sum % 10));
            carry = sum / 10;
        }
        trim(result);
        return result;
    }

    // a - b for a >= b.
    static Digits subtract(const Digits& a, const Digits& b)
    {
        Digits result(a);
        int borrow = 0;
        for (std::size_t i = 0; i < result.size(); ++i) {
            // A negative column takes ten from the next one: for 52 - 17, 2 - 7 gives -5, stored
            // as 5 with a borrow, then 5 - 1 - 1 gives 3. With a < b the last borrow would be
            // lost.
            int difference = result[i] - (i < b.size() ? b[i] : 0) - borrow;
            borrow = difference < 0 ? 1 : 0;
            result[i] = static_cast<std::uint8_t>(difference + 10 * borrow);
        }
        trim(result);
        return result;
    }

    static Digits multiply(const Digits& a, const Digits& b)
    {
        if (a.empty() || b.empty()) {
            return {};
        }
        // Column sums are collected first and carried afterwards. A column gains at most 81 per
        // digit pair, so int has ample room at these lengths.
        std::vector<int> sums(a.size() + b.size(), 0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (std::size_t j = 0; j < b.size(); ++j) {
                sums[i + j] += a[i] * b[j];
            }
        }
        Digits result;
        int carry = 0;
        for (const int sum : sums) {
            const int value = sum + carry;
            result.push_back(static_cast<std::uint8_t>(value % 10));
            carry = value / 10;
        }
        while (carry != 0) {
            result.push_back(static_cast<std::uint8_t>(carry % 10));
            carry /= 10;
        }
        trim(result);
        return result;
    }

    // The quotient of a / b (b not zero), by long division one decimal digit at a time.
    static Digits divide(const Digits& a, const Digits& b)
    {
        Digits quotient(a.size(), 0);
        Digits remainder;
        for (std::size_t i = a.size(); i-- > 0;) {
            // Brings down the next digit: the remainder becomes ten times itself plus a[i]. The
            // trim matters when it was empty and a[i] is 0, since compare() needs zero to be
            // empty.
            remainder.insert(remainder.begin(), a[i]);
            trim(remainder);
            std::uint8_t digit = 0;
            // Runs at most nine times, because the remainder was below b before the digit came
            // down. A zero b would never end the loop, which is why dividing() rejects it first.
            while (compare(remainder, b) >= 0) {
                remainder = subtract(remainder, b);
                ++digit;
            }
            quotient[i] = digit;
        }
        trim(quotient);
        return quotient;
    }

    // Rounds |digits| x 10^exponent to the held precision and range, halves away from zero.
    static Decimal make(Digits digits, int exponent, bool negative)
    {
        trim(digits);
        int drop = std::max(0, static_cast<int>(digits.size()) - maxDigits);
        // Digits also go when the exponent is too low, even if there are few of them: 345 x
        // 10^-130 loses two and becomes 3 x 10^-128.
        drop = std::max(drop, minExponent - exponent);
        if (drop > 0) {
            // Dropping exactly all digits is still allowed, as the top one may round up: 6 x
            // 10^-129 becomes 1 x 10^-128, while 6 x 10^-130 becomes 0.
            if (drop > static_cast<int>(digits.size())) {
                return Decimal(); // too small to hold
            }
            const bool roundUp = digits[static_cast<std::size_t>(drop - 1)] >= 5;
            digits.erase(digits.begin(), digits.begin() + drop);
            exponent += drop;
            if (roundUp) {
                digits = add(digits, Digits { 1 });
                // Only 38 nines can grow here, into 1 followed by 38 zeros, so the digit erased is
                // a zero and no value is lost.
                if (static_cast<int>(digits.size()) > maxDigits) {
                    digits.erase(digits.begin());
                    exponent += 1;
                }
            }
        }
        // Without trailing zeros, so equal values compare equal.
        std::size_t zeros = 0;
        while (zeros < digits.size() && digits[zeros] == 0) {
            ++zeros;
        }
        digits.erase(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(zeros));
        exponent += static_cast<int>(zeros);
        Decimal result;
        // Returned before the exponent is checked, so zero has one form, with exponent 0 and no
        // sign, and "0e999" does not overflow.
        if (digits.empty()) {
            return result;
        }
        // Fold a large exponent into the mantissa while it fits.
        while (exponent > maxExponent && static_cast<int>(digits.size()) < maxDigits) {
            // 1 x 10^130 is held as 1000 x 10^127. These mantissas do end in zeros, yet equal
            // values still match, because the exponent stops at exactly maxExponent.
            digits.insert(digits.begin(), 0);
            --exponent;
        }
        if (exponent > maxExponent) {
            throw std::overflow_error("decimal number overflow");
        }
        result.m_mantissa = toInt(digits);
        result.m_exponent = exponent;
        result.m_negative = negative;
        return result;
    }

    // Brings both operands to the smaller exponent, so the sum is exact until make() rounds it
    // once. For 1.5 + 0.25 that is 150 + 25 at exponent -2. With unlike signs the smaller
    // magnitude is taken from the larger, whose sign the result keeps.
    static Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB)
    {
        const bool bNegative = b.m_negative != negateB;
        const int exponent = std::min(a.m_exponent, b.m_exponent);
        const Digits x = shifted(fromInt(a.m_mantissa), a.m_exponent - exponent);
        const Digits y = shifted(fromInt(b.m_mantissa), b.m_exponent - exponent);
        if (a.m_negative == bNegative) {
            return make(add(x, y), exponent, a.m_negative);
        }
        const int order = compare(x, y);
        if (order == 0) {
            return Decimal();
        }
        return order > 0 ? make(subtract(x, y), exponent, a.m_negative) : make(subtract(y, x), exponent, bNegative);
    }
};

Decimal::Decimal(qint64 value)
{
    // Negating the lowest qint64 directly would overflow, so one is added before the negation and
    // again after widening.
    const unsigned __int128 magnitude
        = value < 0 ? static_cast<unsigned __int128>(-(value + 1)) + 1 : static_cast<unsigned __int128>(value);
    *this = DecimalMath::make(DecimalMath::fromInt(magnitude), 0, value < 0);
}

std::optional<Decimal> Decimal::fromString(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) {
        negative = bytes[i] == '-';
        ++i;
    }
    DecimalMath::Digits digits; // most significant first while reading
    int exponent = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Leading zeros are not stored, but those after the point still lower the exponent:
            // "0.05" gives the digit 5 and exponent -2.
            if (!digits.empty() || c != '0') {
                digits.push_back(static_cast<std::uint8_t>(c - '0'));
            }
            if (point) {
                --exponent;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Refuses "", "-" and "."; ".5" and "5." pass, since one digit on either side is enough.
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < bytes.size() && (bytes[i] == 'e' || bytes[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) {
            exponentNegative = bytes[i] == '-';
            ++i;
        }
        int value = 0;
        bool exponentDigit = false;
        for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
            exponentDigit = true;
            // The cap keeps a long exponent from overflowing int.
            value = std::min(value * 10 + (bytes[i] - '0'), 100000);
        }
        if (!exponentDigit) {
            return std::nullopt;
        }
        exponent += exponentNegative ? -value : value;
    }
    // Anything left over, such as a space, a unit or a second point, makes the whole text invalid.
    if (i != bytes.size()) {
        return std::nullopt;
    }
    std::reverse(digits.begin(), digits.end());
    try {
        return DecimalMath::make(digits, exponent, negative);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

QString Decimal::toString() const
{
    if (m_mantissa == 0) {
        return QStringLiteral("0");
    }
    DecimalMath::Digits digits = DecimalMath::fromInt(m_mantissa);
    QString text;
    if (m_exponent >= 0) {
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            text += QLatin1Char(static_cast<char>('0' + *it));
        }
        text += QString(m_exponent, QLatin1Char('0'));
    } else {
        const int fraction = -m_exponent;
        // Pads with leading zeros until one digit stands before the point: 5 x 10^-3 becomes 0005
        // and prints as "0.005".
        while (static_cast<int>(digits.size()) <= fraction) {
            digits.push_back(0);
        }
        for (std::size_t i = digits.size(); i-- > 0;) {
            text += QLatin1Char(static_cast<char>('0' + digits[i]));
            if (static_cast<int>(i) == fraction) {
                text += QLatin1Char('.');
            }
        }
    }
    return m_negative ? QLatin1Char('-') + text : text;
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

Decimal Decimal::adding(const Decimal& other) const
{
    return DecimalMath::addSigned(*this, other, false);
}

Decimal Decimal::subtracting(const Decimal& other) const
{
    return DecimalMath::addSigned(*this, other, true);
}

Decimal Decimal::multiplying(const Decimal& other) const
{
    return DecimalMath::make(
        DecimalMath::multiply(DecimalMath::fromInt(m_mantissa), DecimalMath::fromInt(other.m_mantissa)),
        m_exponent + other.m_exponent, m_negative != other.m_negative);
}

Decimal Decimal::dividing(const Decimal& other) const
{
    if (other.isZero()) {
        throw std::domain_error("decimal division by zero");
    }
    if (isZero()) {
        return Decimal();
    }
    const DecimalMath::Digits numerator = DecimalMath::fromInt(m_mantissa);
    const DecimalMath::Digits denominator = DecimalMath::fromInt(other.m_mantissa);
    // Scale so the quotient has more digits than are kept; the first dropped one rounds.
    const int scale = std::max(
        0, DecimalMath::maxDigits + 2 + static_cast<int>(denominator.size()) - static_cast<int>(numerator.size()));
    // The scaled quotient has at least 40 digits, so make() always has a dropped digit to round
    // by. For 1 / 3 the scale is 40: forty threes come out, two are dropped, and the exponent goes
    // from -40 to -38.
    return DecimalMath::make(DecimalMath::divide(DecimalMath::shifted(numerator, scale), denominator),
        m_exponent - other.m_exponent - scale, m_negative != other.m_negative);
}

} // namespace plimsworth
