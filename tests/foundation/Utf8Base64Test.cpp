// Base64 and UTF-8 on texts large enough to be split across threads: the parts must join
// exactly, whatever falls on their edges.
#include "foundation/Base64.h"
#include "foundation/Utf8.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

using namespace plimsworth;

namespace {

// Several megabytes of text whose characters take one to four UTF-8 bytes, so that part edges
// land inside multi-byte characters and surrogate pairs.
QString mixedText()
{
    const QString unit = QStringLiteral("ab é€😀 z\n");
    QString text;
    while (text.size() < 3 * 1024 * 1024) {
        text += unit;
    }
    return text;
}

} // namespace

TEST(Utf8, LargeTextsConvertAsQtDoesAcrossPartEdges)
{
    for (qsizetype shift = 0; shift < 4; ++shift) {
        const QString text = mixedText().mid(shift);
        const QByteArray bytes = Utf8::encoded(text);
        EXPECT_EQ(bytes, text.toUtf8()) << shift;
        EXPECT_EQ(Utf8::strictlyDecoded(bytes), text) << shift;
    }
}

TEST(Utf8, UnpairedSurrogatesBecomeTheReplacementCharacterInTextsOfAnySize)
{
    QString text = mixedText();
    text[text.size() / 4] = QChar(0xD800); // a high surrogate with no low one after it
    text[text.size() / 2] = QChar(0xDC00); // a low surrogate alone
    text.append(QChar(0xD83D)); // a high surrogate at the very end
    // The parts agree with one encoder over the whole text.
    EXPECT_EQ(Utf8::encoded(text), QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless).encode(text));
    EXPECT_EQ(Utf8::encoded(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
}

TEST(Utf8, StrictDecodingRefusesInvalidBytesAnywhereAndKeepsEveryCharacter)
{
    EXPECT_EQ(Utf8::strictlyDecoded(QByteArray()), QString());
    EXPECT_EQ(Utf8::strictlyDecoded(QByteArray("\xEF\xBB\xBF"
                                               "a")),
        QStringLiteral("\uFEFFa")); // the mark stays
    for (const QByteArray& invalid : { QByteArray("\xFF"), QByteArray("\xC3"), QByteArray("\xC0\x80"),
             QByteArray("\xED\xA0\x80"), QByteArray("\xF4\x90\x80\x80"), QByteArray("a\x80") }) {
        EXPECT_EQ(Utf8::strictlyDecoded(invalid), std::nullopt) << invalid.toHex().toStdString();
    }
    QByteArray large = mixedText().toUtf8();
    const QByteArray valid = large;
    large[large.size() / 2] = '\xFF'; // deep inside a part
    EXPECT_EQ(Utf8::strictlyDecoded(large), std::nullopt);
    large = valid;
    large.chop(1);
    large.append("\xE2\x82"); // cut short at the very end
    EXPECT_EQ(Utf8::strictlyDecoded(large), std::nullopt);
}

TEST(Base64, LargeBytesRoundTripAndMatchQt)
{
    for (qsizetype shift = 0; shift < 3; ++shift) {
        const QByteArray bytes = mixedText().toUtf8().mid(shift);
        const QString text = Base64::encoded(bytes);
        EXPECT_EQ(text, QString::fromLatin1(bytes.toBase64())) << shift;
        EXPECT_EQ(Base64::strictDecoded(text), bytes) << shift;
    }
}

TEST(Base64, AFaultDeepInALargeTextIsFound)
{
    QString text = Base64::encoded(mixedText().toUtf8());
    const QString valid = text;
    for (const QChar wrong : { QChar(u'='), QChar(u'-'), QChar(u'\n'), QChar(u'é') }) {
        text = valid;
        text[text.size() / 3] = wrong;
        EXPECT_EQ(Base64::strictDecoded(text), std::nullopt);
    }
}
