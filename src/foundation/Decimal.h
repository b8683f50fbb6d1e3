#pragma once

#include <QString>

#include <optional>

namespace plimsworth {

// A decimal number: up to 38 significant decimal digits times a power of ten (exponent -128 to
// 127), so 0.1 + 0.2 is exactly 0.3. Results are rounded to 38 digits, halves away from zero.
//
//     Decimal price = *Decimal::fromString("19.99");
//     Decimal total = price * Decimal(3);         // 59.97
//     total.toString();                           // "59.97"
//
// Dividing by zero throws std::domain_error; a result too large to hold throws
// std::overflow_error; one too small to hold becomes 0.
class Decimal {
public:
    Decimal() = default;
    Decimal(qint64 value); // NOLINT: integers convert implicitly

    // Plain or scientific notation in the C locale ("-12.5", "3e-4"); absent otherwise.
    static std::optional<Decimal> fromString(const QString& text);
    // Plain decimal notation ("0.001", "-42", "1000").
    QString toString() const;
    double toDouble() const;

    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_negative; }

    Decimal adding(const Decimal& other) const;
    Decimal subtracting(const Decimal& other) const;
    Decimal multiplying(const Decimal& other) const;
    Decimal dividing(const Decimal& other) const;

    friend bool operator==(const Decimal&, const Decimal&) = default;

private:
    friend struct DecimalMath;
    unsigned __int128 m_mantissa = 0; // below 10^38, without trailing zeros
    int m_exponent = 0;
    bool m_negative = false;
};

inline Decimal operator+(const Decimal& left, const Decimal& right)
{
    return left.adding(right);
}
inline Decimal operator-(const Decimal& left, const Decimal& right)
{
    return left.subtracting(right);
}
inline Decimal operator*(const Decimal& left, const Decimal& right)
{
    return left.multiplying(right);
}
inline Decimal operator/(const Decimal& left, const Decimal& right)
{
    return left.dividing(right);
}

} // namespace plimsworth
