/*
 * Checks decimal numbers that keep 38 significant digits, by reading operands from text and
 * comparing the results as text. Going through text avoids binary floating point, whose rounding
 * would hide the very errors looked for.
 */
#include "foundation/Decimal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using plimsworth::Decimal;

namespace {

// A helper that returns a value cannot use ASSERT, so unreadable text is recorded as a failure and
// the test goes on with zero.
Decimal d(const char* text)
{
    const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(value) << text;
    return value.value_or(Decimal());
}

} // namespace

TEST(Decimal, ArithmeticIsExactInDecimal)
{
    struct Case {
        const char* left;
        char op;
        const char* right;
        std::string result;
    };
    // The sum 99…9 + 1 has 39 digits but only one significant digit, so it is held exactly.
    // Results are written out in full, without an exponent or trailing zeros.
    const Case cases[] = {
        { "0.1", '+', "0.2", "0.3" }, { "1", '-', "1.5", "-0.5" }, { "-2.5", '-', "-2.5", "0" },
        { "19.99", '*', "3", "59.97" }, { "-0.5", '*', "0.5", "-0.25" }, { "1", '/', "8", "0.125" },
        { "1", '/', "3", "0.33333333333333333333333333333333333333" }, // 38 digits
        { "2", '/', "3", "0.66666666666666666666666666666666666667" }, // the last one rounded up
        { "1e20", '*', "1e20", "1" + std::string(40, '0') },
        { "12345678901234567890123456789012345678", '+', "1", "12345678901234567890123456789012345679" },
        { "99999999999999999999999999999999999999", '+', "1", "100000000000000000000000000000000000000" },
        { "1e-128", '/', "2", "0." + std::string(127, '0') + "1" }, // half the smallest rounds away from zero
    };
    for (const Case& c : cases) {
        const Decimal left = d(c.left);
        const Decimal right = d(c.right);
        Decimal result;
        switch (c.op) {
        case '+':
            result = left + right;
            break;
        case '-':
            result = left - right;
            break;
        case '*':
            result = left * right;
            break;
        default:
            result = left / right;
        }
        EXPECT_EQ(result.toString().toStdString(), c.result) << c.left << c.op << c.right;
    }
    // Equality goes by value, not by the number of written decimals.
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(Decimal(-42).toString(), QStringLiteral("-42"));
    // The magnitude of the smallest qint64 does not fit in a qint64, so simply negating it would
    // overflow.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min()).toString(), QStringLiteral("-9223372036854775808"));
    EXPECT_DOUBLE_EQ(d("2.5e3").toDouble(), 2500.0);
}

TEST(Decimal, ReadsOnlyNumbersAndRefusesWhatItCannotHold)
{
    // The whole text has to be a number: leading spaces, trailing letters and an unfinished
    // exponent are refused. The last one is well formed but too large.
    for (const char* text : { "", "-", ".", "1e", "1.2.3", " 1", "1x", "abc", "1e200" }) {
        EXPECT_FALSE(Decimal::fromString(QString::fromLatin1(text))) << text;
    }
    // Unlike a number that is too large, one that is too small is accepted and becomes zero.
    EXPECT_EQ(d("1e-300"), Decimal()); // too small: zero
    EXPECT_THROW(d("1") / d("0"), std::domain_error);
    // Each factor can be held on its own, but the product 1e254 cannot, so it throws instead of
    // returning a wrong value.
    EXPECT_THROW(d("1e127") * d("1e127"), std::overflow_error);
}
