// Decoding JSON Web Tokens, and the JWT tool's Decode (on its worker) with its "Error" toast.
#include "tools/text/JWTService.h"
#include "tools/text/JSONText.h"
#include "tools/text/ToolJWT.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brindlet;

namespace {

// Base64url without padding, as tokens carry it.
QString part(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The signature goes in as given, not encoded, so a test can compare it directly with what the
// service returns. token("{}", "[1]", "") gives "e30.WzFd.", which still has two dots and so three
// parts.
QString token(const QByteArray& header, const QByteArray& payload, const QString& signature)
{
    return part(header) + QLatin1Char('.') + part(payload) + QLatin1Char('.') + signature;
}

enum class Outcome { decodes, invalidJwt, jsonError };

// Turns the two expected exception types into values, so that a table can list them beside
// success. An exception of another type is not caught here and fails the calling test.
Outcome outcome(const QString& text)
{
    try {
        JWTService::decode(text);
        return Outcome::decodes;
    } catch (const JWTService::DecodeError&) {
        return Outcome::invalidJwt;
    } catch (const JSONText::Error&) {
        return Outcome::jsonError;
    }
}

TEST(JWTServiceTest, DecodesHeaderAndPayloadAndKeepsTheSignatureVerbatim)
{
    // The input's key order and layout do not survive: "typ" comes first here, "alg" in the
    // result. The slashes of the URL must come back without backslashes.
    const JWTService::Result result = JWTService::decode(token(
        R"({"typ":"JWT","alg":"HS256"})", R"({"sub":"1234","url":"https://a.b/c","n":1})", QStringLiteral("s1G-_x")));
    EXPECT_EQ(result.header.toStdString(), "{\n  \"alg\" : \"HS256\",\n  \"typ\" : \"JWT\"\n}");
    EXPECT_EQ(result.payload.toStdString(), "{\n  \"n\" : 1,\n  \"sub\" : \"1234\",\n  \"url\" : \"https://a.b/c\"\n}");
    EXPECT_EQ(result.signature, QStringLiteral("s1G-_x"));

    // A token ending in a dot has an empty signature.
    EXPECT_EQ(JWTService::decode(token("{}", "[1]", QString())).signature, QString());
}

TEST(JWTServiceTest, SegmentsAreLenientBase64url)
{
    // An unpadded segment is filled up to a multiple of four characters: "eyJhIjoxfQ" has ten, so
    // two "=" complete it to seven bytes. The case with the tab holds twelve and needs none. "Y
    // W\nJj" has six, so two "=" are added although its four letters alone would be the whole
    // group for "abc", and the segment is refused.
    const struct {
        const char* what;
        QString segment;
        const char* text; // nullptr: invalidJwt
    } cases[] = {
        { "no padding, one byte over a group", QStringLiteral("eyJhIjoxfQ"), "{\"a\":1}" },
        { "padding already there", QStringLiteral("YQ=="), "a" },
        { "one = of two", QStringLiteral("YQ="), "a" },
        { "\"-\" and \"_\" stand for \"+\" and \"/\"", QStringLiteral("Pz4_fn5-"), "?>?~~~" },
        { "characters outside the alphabet are skipped", QStringLiteral("YWJj\t \r\nYQ=="), "abca" },
        { "padding is counted before skipping", QStringLiteral("Y W\nJj"), nullptr },
        { "a lone letter is not a whole byte", QStringLiteral("Y"), nullptr },
        { "data after padding", QStringLiteral("YQ==YQ=="), nullptr },
        { "not UTF-8", part("caf\xe9"), nullptr },
        { "empty", QString(), "" },
    };
    for (const auto& c : cases) {
        if (c.text == nullptr) {
            EXPECT_THROW(JWTService::decodeSegment(c.segment), JWTService::DecodeError) << c.what;
            continue;
        }
        // An unexpected exception is caught per case, so that it is reported with the case's name
        // and the later cases still run.
        try {
            EXPECT_EQ(JWTService::decodeSegment(c.segment).toStdString(), c.text) << c.what;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }
}

TEST(JWTServiceTest, WhatFailsAndHow)
{
    const QString header = part(R"({"alg":"none"})");
    const QString payload = part(R"({"a":1})");
    // Exactly two dots are accepted, and "42", though JSON by itself, fails because the top level
    // must be an object or array. The leading space matters through the padding count: the header
    // has 19 letters, the space makes it 20, so no "=" is added and the 19 left after skipping are
    // an incomplete group.
    const struct {
        const char* what;
        QString token;
        Outcome outcome;
    } cases[] = {
        { "empty", QString(), Outcome::invalidJwt },
        { "one dot", header + QStringLiteral(".") + payload, Outcome::invalidJwt },
        { "three dots", header + QStringLiteral(".") + payload + QStringLiteral(".sig.x"), Outcome::invalidJwt },
        { "header not Base64", QStringLiteral("Y.") + payload + QStringLiteral(".s"), Outcome::invalidJwt },
        { "payload of plain words", token(R"({})", "hello world", QStringLiteral("s")), Outcome::jsonError },
        { "payload a bare number", token(R"({})", "42", QStringLiteral("s")), Outcome::jsonError },
        { "payload a bare string", token(R"({})", "\"x\"", QStringLiteral("s")), Outcome::jsonError },
        { "white space around stays in the outer parts",
            QStringLiteral(" ") + header + QStringLiteral(".") + payload + QStringLiteral(".s \n"),
            Outcome::invalidJwt },
        { "trailing white space goes to the signature",
            header + QStringLiteral(".") + payload + QStringLiteral(".s \n"), Outcome::decodes },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.token), c.outcome) << c.what;
    }
}

TEST(JWTServiceTest, ATokenOverTheLimitIsRefusedBeforeItIsDecoded)
{
    // The head ends with the second dot, so signature letters can fill the rest and the whole text
    // has exactly maximumTokenLength characters.
    const QString head = part(R"({"alg":"none"})") + QStringLiteral(".") + part(R"({"a":1})") + QStringLiteral(".");
    // At the limit: decoded (a long signature is kept as it is).
    const QString atLimit = head + QString(JWTService::maximumTokenLength - head.size(), QLatin1Char('s'));
    EXPECT_EQ(outcome(atLimit), Outcome::decodes);
    try {
        // One character more crosses the limit. The try block lets the code and message of the
        // error be checked, not just its type.
        JWTService::decode(atLimit + QLatin1Char('s'));
        ADD_FAILURE() << "decoded";
    } catch (const JWTService::DecodeError& error) {
        EXPECT_EQ(error.code(), JWTService::DecodeError::Code::tooLong);
        EXPECT_EQ(error.localizedDescription(),
            QStringLiteral("The token is too long: at most 20,000,000 characters can be decoded."));
    }
}

// The manager is reached through a temporary ToolJWT and used after that object is gone, so it has
// to outlive it. SetUp empties its four texts in case an earlier test left some.
class ToolJWTDecode : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setJwt(QString());
        manager.setHeader(QString());
        manager.setPayload(QString());
        manager.setSignature(QString());
    }
    // Drains the main queue first, so that a toast still waiting there is counted. Null means that
    // no toast is up or that it is of another kind than Banner.
    const plimsworth::Toaster::Banner* shownBanner() const
    {
        testsupport::drainMainQueue();
        const auto& toast = plimsworth::Toaster::shared().toast();
        return toast ? std::get_if<plimsworth::Toaster::Banner>(&*toast) : nullptr;
    }

    // Presses "Decode" and runs the loop until the decode has answered.
    bool decode()
    {
        const QFuture<void> done = manager.decode();
        return testsupport::waitUntil([&] { return done.isFinished(); }, 60000);
    }

    plimsworth::ScopedVirtualScheduler scheduler;
    ToolJWTManager& manager = ToolJWT().manager();
};

TEST_F(ToolJWTDecode, FillsThePanesOrShowsTheErrorAndKeepsThem)
{
    manager.setJwt(token(R"({"typ":"JWT","alg":"HS256"})", R"({"p":"a/b"})", QStringLiteral("sig")));
    ASSERT_TRUE(decode());
    EXPECT_EQ(manager.header().toStdString(), "{\n  \"alg\" : \"HS256\",\n  \"typ\" : \"JWT\"\n}");
    EXPECT_EQ(manager.payload().toStdString(), "{\n  \"p\" : \"a/b\"\n}");
    EXPECT_EQ(manager.signature(), QStringLiteral("sig"));
    EXPECT_EQ(shownBanner(), nullptr);

    // The last case has a readable header and signature, and only its payload fails. The signature
    // pane must still say "sig", not "s": a token that decodes only in part must not reach the
    // panes.
    const struct {
        const char* what;
        QString token;
        const char* subtitle;
    } failures[] = {
        { "empty", QString(), "The text is not a valid JSON Web Token." },
        { "one dot", QStringLiteral("a.b"), "The text is not a valid JSON Web Token." },
        { "payload not JSON", token("{}", "plain words", QStringLiteral("s")), "The data is not valid JSON." },
    };
    for (const auto& failure : failures) {
        manager.setJwt(failure.token);
        ASSERT_TRUE(decode()) << failure.what;
        const plimsworth::Toaster::Banner* banner = shownBanner();
        ASSERT_NE(banner, nullptr) << failure.what;
        EXPECT_EQ(banner->title, QStringLiteral("Error"));
        EXPECT_EQ(banner->subtitle.value_or(QString()).toStdString(), failure.subtitle) << failure.what;
        ASSERT_TRUE(banner->image.has_value());
        EXPECT_EQ(*banner->image, plimsworth::Image::system(QStringLiteral("exclamationmark.2")));
        // The previous token's panes stay.
        EXPECT_EQ(manager.signature(), QStringLiteral("sig")) << failure.what;
        EXPECT_TRUE(manager.payload().contains(QStringLiteral("a/b"))) << failure.what;
        EXPECT_EQ(manager.jwt(), failure.token);
    }
}

// A payload of a few megabytes: what used to hold the window for seconds.
QByteArray bigPayload()
{
    // Builds {"key0":0,"key1":1,...} with a comma before each entry but the first. Four million
    // bytes become about 5.3 million Base64 characters, which stays under the token limit, so the
    // decode is really started.
    QByteArray big = "{";
    for (int i = 0; big.size() < 4'000'000; ++i) {
        big += (i > 0 ? "," : "") + QByteArray("\"key") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return big + "}";
}

TEST_F(ToolJWTDecode, DecodesOffTheMainThreadAndShowsOnlyTheNewestToken)
{
    const QByteArray big = bigPayload();
    // The header is recorded at each change, since the final state alone could not tell whether
    // the first token had been shown for a moment.
    QStringList shownHeaders;
    QList<bool> decoding;
    const QMetaObject::Connection changes
        = QObject::connect(&manager, &ToolJWTManager::changed, [&] { shownHeaders.append(manager.header()); });
    const QMetaObject::Connection states
        = QObject::connect(&manager, &ToolJWTManager::decodingChanged, [&](bool on) { decoding.append(on); });

    manager.setJwt(token(R"({"n":1})", big, QStringLiteral("first")));
    const QFuture<void> first = manager.decode();
    // The call returns before the token is decoded: the panes change on a later turn.
    EXPECT_TRUE(manager.isDecoding());
    EXPECT_TRUE(manager.header().isEmpty());
    manager.setJwt(token(R"({"n":2})", R"({"small":true})", QStringLiteral("second")));
    const QFuture<void> second = manager.decode();
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.isFinished() && second.isFinished(); }, 60000));
    EXPECT_FALSE(manager.isDecoding());
    EXPECT_EQ(manager.header(), QStringLiteral("{\n  \"n\" : 2\n}"));
    EXPECT_EQ(manager.signature(), QStringLiteral("second"));
    EXPECT_FALSE(shownHeaders.contains(QStringLiteral("{\n  \"n\" : 1\n}"))) << "the overtaken token was shown";
    // The second decode starts while the first still counts as decoding, so the state goes on once
    // and off once, not twice.
    EXPECT_EQ(decoding, (QList<bool> { true, false }));
    // The lambdas capture local lists by reference and the manager can outlive this test, so the
    // connections must end before the lists do.
    QObject::disconnect(changes);
    QObject::disconnect(states);
}

TEST_F(ToolJWTDecode, ATokenOverTheLimitIsRefusedAtOnceAndOvertakesARunningDecode)
{
    manager.setJwt(token(R"({"n":1})", R"({"a":1})", QStringLiteral("kept")));
    ASSERT_TRUE(decode());
    manager.setJwt(token(R"({"n":2})", bigPayload(), QStringLiteral("overtaken")));
    const QFuture<void> running = manager.decode();
    // The text has no dot at all, yet the message expected below is the one about length, so the
    // length has to be checked before the parts are counted.
    manager.setJwt(QString(JWTService::maximumTokenLength + 1, QLatin1Char('a')));
    // Answered before the call returns: nothing is split or decoded.
    EXPECT_TRUE(manager.decode().isFinished());
    // The refusal counts as the newest answer, so decoding ends at once, without waiting for the
    // worker on the big token.
    EXPECT_FALSE(manager.isDecoding());
    // The overtaken decode is left to finish before the panes are read, so that a late answer from
    // it would show up as the signature "overtaken".
    ASSERT_TRUE(testsupport::waitUntil([&] { return running.isFinished(); }, 60000));
    const plimsworth::Toaster::Banner* banner = shownBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->subtitle.value_or(QString()),
        QStringLiteral("The token is too long: at most 20,000,000 characters can be decoded."));
    EXPECT_EQ(manager.signature(), QStringLiteral("kept"));
}

} // namespace
