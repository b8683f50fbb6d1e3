#pragma once

// Numbers as the tools show them, and the small numeric conversions of the library.
//
//   formattedString(83.5);        // "83.5"
//   formattedString(20.0);        // "20"
//   formattedString(0.125);       // "0.12": at most two fraction digits, halves to even
//   formattedString(16777217.0);  // "16777217": the double itself, never narrowed to float
//   formattedString(1234567);     // "1234567": no grouping
//
// The double is taken at its shortest round-trip decimal form (what the user typed or what
// the program printed), rounded to two fraction digits half to even, written with "." and
// without grouping or trailing zeros. A result that rounds to zero is "0", never "-0".
// NaN and the infinities give "NaN", "∞" and "-∞".

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace plimsworth {

QString formattedString(double value);
QString formattedString(long long value);
template <std::integral Integer> QString formattedString(Integer value)
{
    return formattedString(static_cast<long long>(value));
}

// The conversions of whole and floating numbers the views use.
namespace Numbers {

constexpr double toDouble(qint64 value)
{
    return double(value);
}
constexpr qreal toCGFloat(qint64 value)
{
    return qreal(value);
}
// For values that fit in 32 bits; others are clamped.
constexpr qint32 toInt32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}
constexpr qint64 toInt(qint32 value)
{
    return value;
}
// Truncated toward zero; NaN gives 0 and values outside the range are clamped.
inline qint64 toInt(qreal value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<qint64>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<qint64>::min();
    }
    return qint64(value);
}
// Rounded to single precision.
constexpr float toFloat(double value)
{
    return float(value);
}

} // namespace Numbers

} // namespace plimsworth
