/*
 * Splits the token at its dots, decodes the first two parts from Base64url to text and lays that
 * text out as pretty JSON; the third part is passed on undecoded. The checks run from cheap to
 * costly, and each failure leaves as an exception, so a caller gets a full Result or none.
 */
#include "tools/text/JWTService.h"

#include "tools/text/JSONText.h"

#include <QStringDecoder>
#include <QStringList>

namespace brindlet {

namespace {

bool isBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

JWTService::DecodeError::DecodeError(Code code)
    : std::runtime_error("invalidJwt")
    , m_code(code)
{
}

QString JWTService::DecodeError::localizedDescription() const
{
    if (m_code == Code::tooLong) {
        return QStringLiteral("The token is too long: at most 20,000,000 characters can be decoded.");
    }
    return QStringLiteral("The text is not a valid JSON Web Token.");
}

QString JWTService::decodeSegment(const QString& segment)
{
    QByteArray bytes = segment.toUtf8();
    bytes.replace('-', '+').replace('_', '/');
    // A length of 6 gets two signs and 8 gets none. A length of 5 gets three, which the padding
    // check below refuses.
    bytes.append((4 - bytes.size() % 4) % 4, '=');

    // Whatever is not of the alphabet is skipped; the rest must be whole groups of four.
    QByteArray base64;
    base64.reserve(bytes.size());
    int padding = 0;
    for (const char c : std::as_const(bytes)) {
        if (c == '=') {
            ++padding;
        } else if (isBase64Letter(c)) {
            // A letter after "=" means the padding was not at the end.
            if (padding > 0) {
                throw DecodeError(DecodeError::Code::invalidJwt);
            }
            base64.append(c);
        }
    }
    if (padding > 2 || (base64.size() + padding) % 4 != 0) {
        throw DecodeError(DecodeError::Code::invalidJwt);
    }
    base64.append(padding, '=');
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw DecodeError(DecodeError::Code::invalidJwt);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*decoded);
    // Malformed bytes become replacement characters without an exception, so the flag has to be
    // asked after decoding.
    if (utf8.hasError()) {
        throw DecodeError(DecodeError::Code::invalidJwt);
    }
    return text;
}

JWTService::Result JWTService::decode(const QString& token)
{
    if (token.size() > maximumTokenLength) {
        throw DecodeError(DecodeError::Code::tooLong);
    }
    // Empty parts count: "a.b." splits into three, with an empty signature.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        throw DecodeError(DecodeError::Code::invalidJwt);
    }
    Result result;
    // The header goes first, so its error is the one reported when both parts are bad.
    result.header = JSONText::pretty(decodeSegment(parts[0]));
    result.payload = JSONText::pretty(decodeSegment(parts[1]));
    result.signature = parts[2];
    return result;
}

} // namespace brindlet
