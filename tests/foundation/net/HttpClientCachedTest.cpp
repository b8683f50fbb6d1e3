/*
 * Checks the caching layer over HttpClient against a loopback server and a store in a temporary
 * folder. A fetch first looks for its key in the store, accepts the entry if its file is young
 * enough for the given expiry, and otherwise goes to the network and saves a successful answer.
 * The server's request counts show which way a fetch went, and changing a file's modification time
 * stands in for waiting. data() turns failures into an empty optional, whereas decode() throws
 * them.
 */
#include "foundation/net/HttpClientCached.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

using durrowcache::Storage;
using plimsworth::HttpClient;
using plimsworth::NetworkError;
using plimsworth::UrlSession;
using testsupport::HttpAnswer;
using testsupport::LoopbackHttpServer;
using Expiry = durrowcache::Storage::Expiry;

namespace {

// Waits for the future and takes its value. result() rethrows an exception stored in the future,
// and the EXPECT_THROW checks below rely on that.
template <typename T> T resultOf(const QFuture<T>& future)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
    return future.result();
}

// A void future has no result to take; waitForFinished() still rethrows a stored exception.
void await(QFuture<void> future)
{
    EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
    future.waitForFinished();
}

struct Note {
    QString text;

    void encode(plimsworth::JsonEncoder& encoder) const { encoder.encode(text, "text"); }
    static Note decode(const plimsworth::JsonDecoder& decoder) { return { decoder.decode<QString>("text") }; }
};

// Members are destroyed in reverse order, so the client goes before the session it was built on,
// and the temporary folder goes last, after the store that writes into it. Each test gets a new
// set.
class HttpClientCachedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        durrowcache::Options options;
        options.directoryUrl = folder.path();
        options.folder = QStringLiteral("responses");
        storage = std::make_shared<Storage>(options);
        server.route("/data", HttpAnswer { 200, {}, "payload" });
        server.route("/note", HttpAnswer { 200, {}, R"({"text":"hello"})" });
    }

    // Makes the entry's file look `seconds` old.
    void age(const QString& key, qint64 seconds)
    {
        // ExistingOnly makes a missing entry fail here instead of creating an empty file, and the
        // file must be open for its time to be set.
        QFile file(storage->fileUrl(key));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }

    QByteArray fileBytes(const QString& key)
    {
        QFile file(storage->fileUrl(key));
        // A missing entry reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Puts a plain file where the store's folder is, so every save fails.
    void breakFolder()
    {
        // The folder has to go first, since a file cannot be created under a name a directory
        // holds.
        QDir(storage->folderUrl()).removeRecursively();
        QFile blocker(storage->folderUrl());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    HttpClient::Request request(const char* path) const
    {
        return HttpClient::Request(server.url(QString::fromLatin1(path)));
    }

    QTemporaryDir folder;
    LoopbackHttpServer server;
    UrlSession session;
    HttpClient client { session };
    std::shared_ptr<Storage> storage;
};

} // namespace

TEST_F(HttpClientCachedTest, RawFetchAnswersFromDiskWhileFreshAndRefetchesAfterwards)
{
    HttpClient::Cached cached(client, storage);
    EXPECT_EQ(resultOf(cached.data(request("/data"), "the key", Expiry::maxAge(3600))), QByteArray("payload"));
    EXPECT_EQ(server.count("/data"), 1);
    // The key is the file name, verbatim; the body is stored unchanged.
    EXPECT_EQ(fileBytes("the key"), "payload");

    // 3500 seconds is under the limit of 3600, so the count stays at 1; the 3700 further down is
    // over it and forces a second request.
    age("the key", 3500);
    EXPECT_EQ(resultOf(cached.data(request("/data"), "the key", Expiry::maxAge(3600))), QByteArray("payload"));
    EXPECT_EQ(server.count("/data"), 1);

    // The new body shows where the answer comes from: a stale read from disk would still give
    // "payload".
    server.route("/data", HttpAnswer { 200, {}, "newer" });
    age("the key", 3700);
    EXPECT_EQ(resultOf(cached.data(request("/data"), "the key", Expiry::maxAge(3600))), QByteArray("newer"));
    EXPECT_EQ(server.count("/data"), 2);
    // The refresh rewrote the file and restarted its age.
    EXPECT_EQ(fileBytes("the key"), "newer");
    EXPECT_EQ(resultOf(cached.data(request("/data"), "the key", Expiry::maxAge(3600))), QByteArray("newer"));
    EXPECT_EQ(server.count("/data"), 2);
}

TEST_F(HttpClientCachedTest, NeverExpiringEntriesAnswerFromDiskWhateverTheirAge)
{
    HttpClient::Cached cached(client, storage);
    resultOf(cached.data(request("/data"), "k", Expiry::never()));
    // Ten years in seconds, 315360000, which still fits an int.
    age("k", 10 * 365 * 24 * 3600);
    // A second Cached on the same store has nothing in memory from the first fetch, so its answer
    // must come from the file.
    HttpClient::Cached fresh(client, storage);
    EXPECT_EQ(resultOf(fresh.data(request("/data"), "k", Expiry::never())), QByteArray("payload"));
    EXPECT_EQ(server.count("/data"), 1);
}

TEST_F(HttpClientCachedTest, OnlySuccessfulAnswersAreReturnedAndStored)
{
    server.route("/missing", HttpAnswer { 404, {}, "<html>not here</html>" });
    server.route("/broken", HttpAnswer { 500, {}, R"({"text":"error page"})" });
    HttpClient::Cached cached(client, storage);
    // The same sort of failure shows up in two ways: data() gives no value for the 404, and
    // decode() throws for the 500 although its body is JSON a Note could be read from. Neither
    // leaves an entry behind.
    EXPECT_EQ(resultOf(cached.data(request("/missing"), "m", Expiry::never())), std::nullopt);
    EXPECT_FALSE(storage->exists("m"));
    EXPECT_THROW(resultOf(cached.decode<Note>(request("/broken"), "b", Expiry::never())), HttpClient::Error);
    EXPECT_FALSE(storage->exists("b"));
}

TEST_F(HttpClientCachedTest, RequestAndTransportFailuresAnswerNoneOrThrow)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port is read while the probe still listens, because a closed server reports 0. After the
    // close, connecting to it is refused.
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort()));
    probe.close();
    HttpClient::Cached cached(client, storage);
    // The four calls share the key x, so the single check at the end covers them together.
    // decode() keeps the causes apart: a refused connection is a NetworkError, an empty address an
    // HttpClient::Error.
    EXPECT_EQ(resultOf(cached.data(HttpClient::Request(QUrl()), "x", Expiry::never())), std::nullopt);
    EXPECT_EQ(resultOf(cached.data(HttpClient::Request(closed), "x", Expiry::never())), std::nullopt);
    EXPECT_THROW(resultOf(cached.decode<Note>(HttpClient::Request(closed), "x", Expiry::never())), NetworkError);
    EXPECT_THROW(resultOf(cached.decode<Note>(HttpClient::Request(QUrl()), "x", Expiry::never())), HttpClient::Error);
    EXPECT_FALSE(storage->exists("x"));
}

TEST_F(HttpClientCachedTest, ADownloadIsReturnedEvenWhenTheStoreCannotBeWritten)
{
    // Saving can no longer work, but the body has already arrived, so a failed save must not cost
    // the caller the answer.
    breakFolder();
    HttpClient::Cached cached(client, storage);
    EXPECT_EQ(resultOf(cached.data(request("/data"), "k", Expiry::never())), QByteArray("payload"));
    EXPECT_EQ(resultOf(cached.decode<Note>(request("/note"), "n", Expiry::never())).text, "hello");
}

TEST_F(HttpClientCachedTest, DecodedFetchStoresTheValueAndServesItFromDisk)
{
    HttpClient::Cached cached(client, storage);
    EXPECT_EQ(resultOf(cached.decode<Note>(request("/note"), "note", Expiry::maxAge(60))).text, "hello");
    EXPECT_EQ(fileBytes("note"), R"({"text":"hello"})");
    // The decoded value also has to survive the trip through the file, so a new Cached reads it
    // back while the count stays at 1.
    HttpClient::Cached again(client, storage);
    EXPECT_EQ(resultOf(again.decode<Note>(request("/note"), "note", Expiry::maxAge(60))).text, "hello");
    EXPECT_EQ(server.count("/note"), 1);
}

TEST_F(HttpClientCachedTest, ADecodingErrorLeavesTheOlderEntryUntouched)
{
    storage->save(Note { "old" }, "note");
    // At 120 seconds the entry is too old for a limit of 60 and young enough for 600, so the same
    // file can first force a download and later answer.
    age("note", 120);
    server.route("/note", HttpAnswer { 200, {}, "<html>oops</html>" });
    HttpClient::Cached cached(client, storage);
    // Decoding comes before saving; in the other order the HTML page would have replaced the good
    // entry.
    EXPECT_THROW(resultOf(cached.decode<Note>(request("/note"), "note", Expiry::maxAge(60))), plimsworth::JsonError);
    EXPECT_EQ(fileBytes("note"), R"({"text":"old"})");
    // With a looser age the old entry still answers.
    EXPECT_EQ(resultOf(cached.decode<Note>(request("/note"), "note", Expiry::maxAge(600))).text, "old");
}

TEST_F(HttpClientCachedTest, WithoutAStoreEveryFetchGoesToTheNetwork)
{
    // With a null store even Expiry::never() has nothing to answer from, so two rounds make two
    // requests on each path.
    HttpClient::Cached cached(client, std::shared_ptr<Storage>());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(resultOf(cached.data(request("/data"), "k", Expiry::never())), QByteArray("payload"));
        EXPECT_EQ(resultOf(cached.decode<Note>(request("/note"), "n", Expiry::never())).text, "hello");
    }
    EXPECT_EQ(server.count("/data"), 2);
    EXPECT_EQ(server.count("/note"), 2);

    // The store can be exchanged on a live Cached. Waiting for the change makes sure the next
    // fetch sees it.
    await(cached.setStorage(storage));
    EXPECT_EQ(resultOf(cached.storage()), storage);
    resultOf(cached.data(request("/data"), "k", Expiry::never()));
    EXPECT_TRUE(storage->exists("k"));
}

TEST_F(HttpClientCachedTest, AFolderNameMakesAStoreOfItsOwnUnderApplicationSupport)
{
    HttpClient::Cached cached(client, QStringLiteral("Plimsworth.Responses"));
    // This is not the fixture's store but one the Cached made from the folder name; it is fetched
    // so that its path and contents can be checked.
    const std::shared_ptr<Storage> own = resultOf(cached.storage());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->folderUrl().endsWith(QStringLiteral("/Plimsworth.Responses")));
    resultOf(cached.data(request("/data"), "k", Expiry::never()));
    EXPECT_TRUE(own->exists("k"));
}
