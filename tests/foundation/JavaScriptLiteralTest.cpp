/*
 * Compares the script literal made from a text with the expected one, row by row, from the empty
 * string to lone surrogate halves.
 */
#include "foundation/JavaScriptLiteral.h"

#include <gtest/gtest.h>

using plimsworth::javaScriptStringLiteral;

TEST(JavaScriptLiteral, EscapesWhatCouldEndTheStringTheScriptOrTheLine)
{
    struct Row {
        QString text;
        QString literal;
    };
    const Row rows[] = {
        { QString(), QStringLiteral("\"\"") },
        { QStringLiteral("a\"b\\c"), QStringLiteral("\"a\\\"b\\\\c\"") },
        { QStringLiteral("\r\n\t"), QStringLiteral("\"\\r\\n\\t\"") },
        { QStringLiteral("</script>&"), QStringLiteral("\"\\u003c/script\\u003e\\u0026\"") },
        { QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\"\\u2028\\u2029\"") },
        { QString(QChar(0)) + QChar(0x7F), QStringLiteral("\"\\u0000\\u007f\"") },
        { QStringLiteral("`${x}` '"), QStringLiteral("\"`${x}` '\"") },
        { QStringLiteral("\U0001F600"), QStringLiteral("\"\U0001F600\"") },
        { QString(QChar(0xDC00)) + QChar(0xD800), QStringLiteral("\"\\udc00\\ud800\"") },
        // A pair beside a lone half: the pair passes, the lone half is escaped.
        { QString(QChar(0xD800)) + QStringLiteral("\U0001F600"), QStringLiteral("\"\\ud800\U0001F600\"") },
        { QStringLiteral("\U0001F600") + QChar(0xDC00) + QLatin1Char('x'), QStringLiteral("\"\U0001F600\\udc00x\"") },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(javaScriptStringLiteral(row.text), row.literal) << row.literal.toStdString();
    }
}
