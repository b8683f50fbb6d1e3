/*
 * Formats numbers as short decimal text. A double is rounded on its decimal digits, not its binary
 * value: formattedString() gets the shortest digits and the exponent from std::to_chars,
 * roundDecimal() rounds them as a string, and the sign is added last.
 */
#include "foundation/NumberFormatting.h"

#include <charconv>
#include <string>

namespace plimsworth {

namespace {

constexpr int fractionDigits = 2;

// Rounds the decimal `digits` × 10^(exponent - digits.size() + 1) to `fractionDigits` places,
// halves to even, and writes it in fixed notation without trailing zeros.
std::string roundDecimal(std::string digits, int exponent)
{
    // Position of the decimal point within `digits`: digits[0 .. point) is the whole part.
    int point = exponent + 1;
    // 0.00125 comes as "125" with exponent -3, so point is -2; two zeros in front give "00125"
    // with point 0, all of it fraction.
    if (point < 0) {
        digits.insert(0, std::string(size_t(-point), '0'));
        point = 0;
    }
    // 1e20 comes as the single digit "1" with point 21, so the whole part is filled up with zeros.
    if (int(digits.size()) < point) {
        digits.append(size_t(point - int(digits.size())), '0');
    }
    const int keep = point + fractionDigits;
    if (int(digits.size()) > keep) {
        const char first = digits[size_t(keep)];
        const bool restNonZero = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
        const bool lastOdd = keep > 0 && ((digits[size_t(keep) - 1] - '0') % 2 == 1);
        // A lone 5 is a tie and goes to the even digit: "125" with point 0 keeps "12", while "135"
        // becomes "14". Any nonzero digit after the 5 rounds up.
        const bool up = first > '5' || (first == '5' && (restNonZero || lastOdd));
        digits.resize(size_t(keep));
        if (up) {
            // The carry runs left through nines. 9.999 keeps "999", which turns to "000"; the
            // carry then leaves the front, giving "1000" with point 2, so "10".
            int i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    std::string whole = digits.substr(0, size_t(point));
    std::string fraction = digits.substr(size_t(point));
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    const size_t nonZero = whole.find_first_not_of('0');
    // The whole part is empty when point is 0, and becomes "0".
    whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
    return fraction.empty() ? whole : whole + "." + fraction;
}

} // namespace

QString formattedString(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    }
    // The shortest decimal that reads back as the same double, as d.ddddde±x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    if (result.ec != std::errc()) {
        return QString();
    }
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            digits.push_back(text[i]);
        }
    }
    const int exponent = std::stoi(text.substr(e + 1));
    const std::string rounded = roundDecimal(digits, exponent);
    // The sign is decided after rounding, since -0.004 rounds to "0" and must lose it.
    const bool negative = std::signbit(value) && rounded != "0";
    return QString::fromLatin1((negative ? "-" : "") + rounded);
}

QString formattedString(long long value)
{
    return QString::number(value);
}

} // namespace plimsworth
