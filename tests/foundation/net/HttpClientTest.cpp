/*
 * Tests the HTTP client from the building of a request to the decoding of its answer. The first
 * group needs no network: a Request becomes a UrlRequest, and the exact address, headers and body
 * are compared. The others send to a loopback server that records what it receives, then look at
 * the future, which holds either a response or an exception. The rule they share is that send()
 * treats any HTTP status as an answer and fails for transport errors, bad requests and oversized
 * bodies, while decode() also rejects statuses outside 2xx and bodies that do not fit the type.
 */
#include "foundation/net/HttpClient.h"
#include "foundation/Scheduler.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <chrono>
#include <thread>

using plimsworth::BodyTooLargeError;
using plimsworth::HttpClient;
using plimsworth::NetworkError;
using plimsworth::UrlRequest;
using plimsworth::UrlSession;
using testsupport::HttpAnswer;
using testsupport::LoopbackHttpServer;

namespace {

// Returns the outcome instead of checking it, so that a test can stop with ASSERT_TRUE; calling
// result() on a future that never finishes would block.
template <typename T> bool finished(const QFuture<T>& future)
{
    return testsupport::waitUntil([&] { return future.isFinished(); });
}

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), after which the port is reported as 0. Asking for port 0 lets
    // the system choose a free one.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

TEST(HttpClientRequest, DefaultsGoOutAsGetWithAnEmptyQueryAndNothingElse)
{
    const UrlRequest request = HttpClient::Request(QUrl("https://example.com/api")).makeURLRequest();
    EXPECT_EQ(request.method, "GET");
    // The query is set even without parameters, which leaves a bare question mark at the end.
    EXPECT_EQ(request.url.toEncoded(), "https://example.com/api?");
    EXPECT_TRUE(request.headers.isEmpty());
    EXPECT_FALSE(request.body.has_value());
    EXPECT_EQ(request.timeoutInterval, 60.0);
}

TEST(HttpClientRequest, AddressTable)
{
    struct Case {
        const char* base;
        // No path at all and a path to append are different cases, so this is an optional: without
        // one the base address is left as it stands.
        std::optional<QString> path;
        QMap<QString, QString> parameters;
        const char* expected;
    };
    // Path and base are joined with exactly one slash, whichever side brings one. The path is
    // text, not a piece of address: in "a b?c" the question mark becomes %3F and so cannot start a
    // query. In a value, "a&b=c+d" has its separators escaped and stays one parameter.
    const Case cases[] = {
        { "https://example.com/api", "items/latest", {}, "https://example.com/api/items/latest?" },
        { "https://example.com/api/", "items", {}, "https://example.com/api/items?" },
        { "https://example.com", "items", {}, "https://example.com/items?" },
        { "https://example.com/api", "/items", {}, "https://example.com/api/items?" },
        { "https://example.com/api", "a b?c", {}, "https://example.com/api/a%20b%3Fc?" },
        { "https://example.com/s", std::nullopt, { { "q", "a b" } }, "https://example.com/s?q=a%20b" },
        // Values keep their meaning: separators and "+" are escaped.
        { "https://example.com/s", std::nullopt, { { "q", "a&b=c+d" } }, "https://example.com/s?q=a%26b%3Dc%2Bd" },
        { "https://example.com/s", std::nullopt, { { "a", "1" }, { "b", "2" } }, "https://example.com/s?a=1&b=2" },
        // A base query is kept and the parameters are added to it.
        { "https://example.com/s?page=2", std::nullopt, { { "q", "x" } }, "https://example.com/s?page=2&q=x" },
        { "https://example.com/s?page=2", std::nullopt, {}, "https://example.com/s?page=2" },
        { "https://example.com/s?page=2", "more", { { "q", "x" } }, "https://example.com/s/more?page=2&q=x" },
    };
    for (const Case& c : cases) {
        HttpClient::Request request { QUrl(QString::fromUtf8(c.base)) };
        // Path and parameters are set separately from the address, and makeURLRequest() joins the
        // three.
        request.path = c.path;
        request.parameters = c.parameters;
        EXPECT_EQ(request.makeURLRequest().url.toEncoded(), QByteArray(c.expected)) << c.base;
    }
}

TEST(HttpClientRequest, MethodHeadersAndBodyAreCopied)
{
    HttpClient::Request request(QUrl("https://example.com"));
    // The method is open text, so one without a ready-made constant can be built from its name.
    request.method = HttpClient::HttpMethod(QStringLiteral("OPTIONS"));
    request.headers = { { "Accept", "application/json" } };
    request.body = QByteArray("{}");
    const UrlRequest built = request.makeURLRequest();
    EXPECT_EQ(built.method, "OPTIONS");
    EXPECT_EQ(built.headers, request.headers);
    EXPECT_EQ(built.body, QByteArray("{}"));
    EXPECT_EQ(HttpClient::HttpMethod::delete_.rawValue, "DELETE");
    EXPECT_EQ(HttpClient::HttpMethod::head.rawValue, "HEAD");
}

TEST(HttpClientRequest, AnAddressThatIsNoUrlIsAnInvalidRequest)
{
    // One address is empty and the other cannot be parsed: it has a space in its host and a port
    // above 65535. Both end in the same error.
    for (const QUrl& url : { QUrl(), QUrl(QStringLiteral("http://exa mple.com:99999/"), QUrl::StrictMode) }) {
        try {
            HttpClient::Request(url).makeURLRequest();
            ADD_FAILURE() << "no error for " << url.toString().toStdString();
        } catch (const HttpClient::Error& error) {
            EXPECT_EQ(error, HttpClient::Error::invalidRequest);
        }
    }
}

// The client is built on the session, so the session is declared first and outlives it. The server
// keeps the requests it received, in order, for the tests to inspect.
class HttpClientSendTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    UrlSession session;
    HttpClient client { session };
};

TEST_F(HttpClientSendTest, ADefaultRequestReachesTheServerAsAPlainGet)
{
    server.route("/hello", HttpAnswer { 200, { { "Content-Type", "text/plain" } }, "hi" });
    const auto future = client.send(HttpClient::Request(server.url("/hello")));
    ASSERT_TRUE(finished(future));
    const HttpClient::Response response = future.result();
    EXPECT_EQ(response.data, "hi");
    EXPECT_EQ(response.urlResponse.statusCode, 200);
    EXPECT_EQ(response.urlResponse.mimeType, "text/plain");
    // Checked with ASSERT because the next lines index the list.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_TRUE(server.requests()[0].body.isEmpty());
}

TEST_F(HttpClientSendTest, MethodHeadersBodyAndQueryReachTheServer)
{
    server.route("/items", HttpAnswer { 201, {}, "made" });
    // The server's root is the base, and the path "items" is joined to it, so the target the
    // server sees also proves the joining and the escaping of the query.
    HttpClient::Request request(server.url("/"));
    request.path = "items";
    request.method = HttpClient::HttpMethod::post;
    request.parameters = { { "q", "a b" } };
    request.headers = { { "Content-Type", "application/json" }, { "X-Token", "t" } };
    request.body = QByteArray(R"({"a":1})");
    const auto future = client.send(request);
    ASSERT_TRUE(finished(future));
    EXPECT_EQ(future.result().urlResponse.statusCode, 201);
    ASSERT_EQ(server.requests().size(), 1);
    const auto& seen = server.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/items?q=a%20b");
    // The header was sent as X-Token; the server's record is looked up in lower case.
    EXPECT_EQ(seen.headers.value("x-token"), "t");
    EXPECT_EQ(seen.body, R"({"a":1})");
}

TEST_F(HttpClientSendTest, AnyMethodTextIsSentAsItIs)
{
    // A handler answers whatever is asked, so no route per method is needed. Status 204 has no
    // body, which suits HEAD as well, since its answers carry none.
    server.setHandler([](const auto&) { return HttpAnswer { 204, {}, {} }; });
    for (const char* method : { "OPTIONS", "PUT", "DELETE", "PATCH", "HEAD" }) {
        HttpClient::Request request(server.url("/m"));
        request.method = HttpClient::HttpMethod(QString::fromLatin1(method));
        const auto future = client.send(request);
        ASSERT_TRUE(finished(future)) << method;
        EXPECT_EQ(future.result().urlResponse.statusCode, 204) << method;
        // The server keeps requests from earlier rounds too, so the current one is the last.
        EXPECT_EQ(server.requests().last().method, method);
    }
}

TEST_F(HttpClientSendTest, ErrorStatusesAreAnswersNotFailures)
{
    // Qt names some statuses with errors of the transport ranges (400 and 418 "invalid
    // operation", 407 "proxy authentication"); they are answers all the same.
    for (const int status : { 400, 401, 402, 403, 404, 405, 407, 409, 410, 418, 429, 451, 500, 501, 503, 599 }) {
        // Each status has its own path, and the body repeats it, so an answer that belonged to
        // another round would not match.
        const QByteArray path = "/status/" + QByteArray::number(status);
        server.route(path, HttpAnswer { status, { { "Content-Type", "text/plain" } }, "body " + path });
        const auto future = client.send(HttpClient::Request(server.url(QString::fromLatin1(path))));
        ASSERT_TRUE(finished(future)) << status;
        try {
            const HttpClient::Response response = future.result();
            EXPECT_EQ(response.urlResponse.statusCode, status);
            EXPECT_EQ(response.data, "body " + path) << status;
        } catch (const NetworkError& error) {
            ADD_FAILURE() << status << " failed as " << error.code() << ": " << error.what();
        }
    }
}

TEST_F(HttpClientSendTest, ABodyOverTheLimitFailsCleanly)
{
    // Takes futures of any result type, since both send() and decode() are checked with it.
    // Finishing normally counts as false; an exception of another type is not caught and fails the
    // test.
    const auto tooLarge = [](auto future) {
        try {
            future.result();
            return false;
        } catch (const BodyTooLargeError&) {
            return true;
        }
    };
    server.route("/small", HttpAnswer { 200, {}, QByteArray(1000, 'x') });
    HttpClient::Request request(server.url("/small"));
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
    request.maximumBodySize = 1000;
    auto exact = client.send(request);
    ASSERT_TRUE(finished(exact));
    EXPECT_EQ(exact.result().data.size(), 1000);
    request.maximumBodySize = 999;
    auto over = client.send(request);
    ASSERT_TRUE(finished(over));
    EXPECT_TRUE(tooLarge(over));

    // Every request has a limit (JSON answers included), 20 MB unless it names its own; an
    // error answer's body counts too.
    EXPECT_EQ(HttpClient::Request(server.url("/")).maximumBodySize, 20 * 1024 * 1024);
    // Two brackets around as many spaces as the default limit make a body two bytes over it. It is
    // still valid JSON for an empty array, so without the limit the decode below would succeed.
    const QByteArray huge = "[" + QByteArray(UrlRequest::defaultMaximumBodySize, ' ') + "]";
    server.route("/huge.json", HttpAnswer { 200, { { "Content-Type", "application/json" } }, huge });
    server.route("/huge-error", HttpAnswer { 500, {}, huge });
    auto json = client.decode<std::vector<int>>(HttpClient::Request(server.url("/huge.json")));
    ASSERT_TRUE(finished(json));
    EXPECT_TRUE(tooLarge(json));
    // Without the limit a 500 would be an ordinary answer for send(), so the error seen here comes
    // from the size alone.
    auto error = client.send(HttpClient::Request(server.url("/huge-error")));
    ASSERT_TRUE(finished(error));
    EXPECT_TRUE(tooLarge(error));
}

TEST_F(HttpClientSendTest, AnUnreachableHostFailsWithTheTransportError)
{
    // Nothing listens on this port, so the connection is refused at once and no timeout is
    // involved.
    const auto future
        = client.send(HttpClient::Request(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))));
    ASSERT_TRUE(finished(future));
    try {
        future.result();
        ADD_FAILURE() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.code(), QNetworkReply::ConnectionRefusedError);
    }
}

TEST_F(HttpClientSendTest, AnInvalidRequestFailsBeforeAnythingIsSent)
{
    // The error arrives through the future rather than being thrown by send(), so callers have one
    // place to handle failures.
    const auto future = client.send(HttpClient::Request(QUrl()));
    ASSERT_TRUE(finished(future));
    EXPECT_THROW(future.result(), HttpClient::Error);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpClientSendTest, ASilentServerTimesOutAfterSixtySecondsWithoutProgress)
{
    // Replaces real time before the request is sent, so that its timeout is counted on this clock
    // and the test does not take a minute.
    plimsworth::ScopedVirtualScheduler clock;
    server.route("/slow", HttpAnswer { .status = 200, .headers = {}, .body = {}, .hang = true });
    const auto future = client.send(HttpClient::Request(server.url("/slow")));
    // The request must have reached the server before the clock moves; otherwise the time could
    // pass before there is a waiting reply to time out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));
    clock->advance(std::chrono::seconds(59));
    // Lets work already queued run first, so that a timeout firing too early would show in the
    // next check.
    testsupport::drainMainQueue();
    EXPECT_FALSE(future.isFinished());
    // 59 and 1 make the 60 seconds of the default timeout, which shows that the limit is neither
    // shorter nor longer.
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(finished(future));
    try {
        future.result();
        ADD_FAILURE() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.code(), QNetworkReply::TimeoutError);
    }
}

TEST_F(HttpClientSendTest, SendingFromAnotherThreadWorks)
{
    server.route("/t", HttpAnswer { 200, {}, "ok" });
    QFuture<HttpClient::Response> future;
    std::thread worker([&] { future = client.send(HttpClient::Request(server.url("/t"))); });
    // Joining before the future is read makes the assignment in the worker visible here. The
    // thread that sent the request is gone by then, so the answer cannot depend on it.
    worker.join();
    ASSERT_TRUE(finished(future));
    EXPECT_EQ(future.result().data, "ok");
}

TEST(UrlSessionTest, AsyncDataReportsTheStatusOfEveryAnswer)
{
    LoopbackHttpServer server;
    server.route("/nope", HttpAnswer { 404, { { "X-Reason", "none" } }, "no" });
    UrlSession session;
    // One layer below HttpClient: the session itself reports a 404 as a result, and isSuccess()
    // tells the caller how to take it.
    const auto future = session.asyncData(UrlRequest(server.url("/nope")));
    ASSERT_TRUE(finished(future));
    const UrlSession::Result result = future.result();
    EXPECT_EQ(result.data, "no");
    EXPECT_EQ(result.response.statusCode, 404);
    EXPECT_FALSE(result.response.isSuccess());
    // Header names are matched without regard to case: X-Reason is found as x-reason.
    EXPECT_EQ(result.response.header("x-reason"), "none");
}

namespace {

// x is required and y may be absent, so a body without x can be told from one where x has the
// wrong type.
struct Point {
    int x = 0;
    std::optional<int> y;

    static Point decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<int>("x"), decoder.decodeIfPresent<int>("y") };
    }
};

// Has no required member, so even {} decodes. When a test with this type fails to decode, the
// cause is the status and not the body.
struct Loose {
    std::optional<QString> name;

    static Loose decode(const plimsworth::JsonDecoder& decoder) { return { decoder.decodeIfPresent<QString>("name") }; }
};

} // namespace

TEST_F(HttpClientSendTest, DecodeReadsTheJsonOfASuccessfulAnswer)
{
    server.route("/p", HttpAnswer { 200, { { "Content-Type", "application/json" } }, R"({"x":3,"y":4})" });
    const auto future = client.decode<Point>(HttpClient::Request(server.url("/p")));
    ASSERT_TRUE(finished(future));
    EXPECT_EQ(future.result().x, 3);
    EXPECT_EQ(future.result().y, 4);
}

TEST_F(HttpClientSendTest, DecodeFailsOnEveryNon2xxStatusEvenWithValidJson)
{
    server.route("/e500", HttpAnswer { 500, {}, "{}" });
    server.route("/e404", HttpAnswer { 404, {}, R"({"name":"page"})" });
    // The path is just a label; the status answered here is 304, which has no body and is outside
    // 2xx like the others.
    server.route("/e301", HttpAnswer { 304, {}, {} });
    // Naming std::pair on the first element fixes the type, so the braces after it can leave it
    // out.
    for (const auto& [path, status] : { std::pair { "/e500", 500 }, { "/e404", 404 }, { "/e301", 304 } }) {
        const auto future = client.decode<Loose>(HttpClient::Request(server.url(QString::fromLatin1(path))));
        ASSERT_TRUE(finished(future)) << path;
        try {
            future.result();
            ADD_FAILURE() << "no error for " << path;
        } catch (const HttpClient::Error& error) {
            EXPECT_EQ(error, HttpClient::Error::invalidResponse) << path;
            // The error carries the status, so a caller can still tell a 404 from a 500.
            EXPECT_EQ(error.statusCode(), status) << path;
        }
    }
}

TEST_F(HttpClientSendTest, DecodePassesTheJsonErrorOnUnchanged)
{
    struct Case {
        const char* body;
        plimsworth::JsonError::Kind kind;
    };
    // The status is 200 throughout, so the error comes from the body. An empty body is corrupted
    // data, a missing x is keyNotFound, and both "3" in quotes and an array in place of the object
    // are a typeMismatch.
    const Case cases[] = {
        { "<html>not json</html>", plimsworth::JsonError::Kind::dataCorrupted },
        { "", plimsworth::JsonError::Kind::dataCorrupted },
        { R"({"y":1})", plimsworth::JsonError::Kind::keyNotFound },
        { R"({"x":"3"})", plimsworth::JsonError::Kind::typeMismatch },
        { "[1,2]", plimsworth::JsonError::Kind::typeMismatch },
    };
    for (const Case& c : cases) {
        // The route is set again in each round, so one path serves the whole table.
        server.route("/bad", HttpAnswer { 200, {}, c.body });
        const auto future = client.decode<Point>(HttpClient::Request(server.url("/bad")));
        ASSERT_TRUE(finished(future)) << c.body;
        try {
            future.result();
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const plimsworth::JsonError& error) {
            // The kind is the one the JSON layer gives for the same fault, with no
            // HttpClient::Error wrapped around it.
            EXPECT_EQ(error.kind(), c.kind) << c.body;
        }
    }
}

TEST_F(HttpClientSendTest, DecodeReportsTransportErrors)
{
    const auto future
        = client.decode<Point>(HttpClient::Request(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))));
    ASSERT_TRUE(finished(future));
    // The failure happens before there is a status or a body, so it must stay a NetworkError and
    // not turn into an invalid response or a JSON error.
    EXPECT_THROW(future.result(), NetworkError);
}
