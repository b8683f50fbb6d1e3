/*
 * Pins the exact text the logger returns: an arrow with the start line, one line per header, then
 * the body. Each test fills a request or response by hand and compares the string, so nothing is
 * sent over a network. Two further rules are covered: a body that cannot be decoded leaves its
 * place empty, and headers that carry credentials keep their name but lose their value.
 */
#include "foundation/net/HttpLogger.h"

#include <gtest/gtest.h>

using plimsworth::HttpLogger;
using plimsworth::UrlRequest;
using plimsworth::UrlResponse;

TEST(HttpLogger, RequestText)
{
    UrlRequest request(QUrl("https://example.com/items?q=a%20b"));
    request.method = "post";
    request.headers = { { "Content-Type", "text/plain" }, { "X-Id", "7" } };
    request.body = QByteArray("hello");
    EXPECT_EQ(HttpLogger().log(request),
        QStringLiteral("\u2192 POST https://example.com/items?q=a%20b\nContent-Type: text/plain\nX-Id: 7\nhello"));

    // With no method and no address the separators remain: arrow, two spaces and a line break.
    UrlRequest bare;
    EXPECT_EQ(HttpLogger().log(bare), QStringLiteral("\u2192  \n"));
}

TEST(HttpLogger, ResponseText)
{
    UrlResponse response;
    response.statusCode = 404;
    response.headers = { { "Content-Type", "text/html" }, { "Server", "test" } };
    EXPECT_EQ(HttpLogger().log(response, "<p>gone</p>"),
        QStringLiteral("\u2190 404 Not Found\nContent-Type: text/html\nServer: test\n<p>gone</p>"));

    // 299 has no registered reason phrase, yet the start line still gets a text.
    response.statusCode = 299;
    response.headers.clear();
    EXPECT_EQ(HttpLogger().log(response, {}), QStringLiteral("\u2190 299 Success\n"));
}

TEST(HttpLogger, ABodyThatIsNotUtf8LeavesTheLastPartEmpty)
{
    // 0xC3 announces a two-byte character, but 0x28 cannot continue it, so decoding fails.
    const QByteArray invalid("\xc3\x28", 2);
    UrlRequest request(QUrl("https://example.com"));
    request.method = "PUT";
    request.headers = { { "A", "b" } };
    request.body = invalid;
    EXPECT_EQ(HttpLogger().log(request), QStringLiteral("\u2192 PUT https://example.com\nA: b\n"));

    UrlResponse response;
    response.statusCode = 200;
    EXPECT_EQ(HttpLogger().log(response, invalid), QStringLiteral("\u2190 200 OK\n"));
}

TEST(HttpLogger, CredentialsAreMasked)
{
    UrlRequest request(QUrl("https://example.com"));
    request.method = "GET";
    // The lower-case cookie checks that the letter case of a name does not matter.
    request.headers
        = { { "Authorization", "Bearer secret" }, { "cookie", "id=secret" }, { "Proxy-Authorization", "secret" } };
    const QString requestText = HttpLogger().log(request);
    EXPECT_FALSE(requestText.contains("secret")) << requestText.toStdString();
    EXPECT_TRUE(requestText.contains("Authorization: <redacted>\n"));

    UrlResponse response;
    response.statusCode = 200;
    response.headers = { { "Set-Cookie", "id=secret; HttpOnly" } };
    EXPECT_EQ(HttpLogger().log(response, {}), QStringLiteral("\u2190 200 OK\nSet-Cookie: <redacted>\n"));
}
