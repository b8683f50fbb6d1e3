/*
 * Follows a snippet from its stored fields to a file on disk. The text gets a comment header with
 * title, date, folder and tags before the body, and the suggested name is built from title and
 * language. Writing is deferred: the request returns first, and the path chooser runs when the
 * main queue is drained, so the last test drains after each request before it looks at files or
 * alerts. There the chooser and the alert are replaced by lambdas.
 */
#include "store/StoreFixture.h"

#include "editors/web/Language.h"
#include "library/SaveAsService.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The raw value must name a known language, since value() is taken unchecked. A leading dot is
// dropped so that the expected names below can add exactly one.
QString extensionOf(const QString& raw)
{
    QString extension = Language::fromRawValue(raw).value().fileExtension();
    return extension.startsWith(u'.') ? extension.mid(1) : extension;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened from comparing equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SaveAsService, ExportTextHasTheHeaderThenTheBody)
{
    DatabaseFixture fixture;
    auto greeting = fixture.snippet(u"Greeting"_s);
    greeting->setCreatedAt(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
    greeting->setFolder(fixture.folder(u"Shell"_s));
    // Added as web, then bash, while the header expects "bash,web": the tags are sorted by name.
    for (const QString& name : { u"web"_s, u"bash"_s }) {
        auto tag = fixture.context().insert<Tag>();
        tag->setName(name);
        greeting->addTagsObject(tag);
    }
    greeting->detail()->setText(u"echo hi"_s);
    EXPECT_EQ(SaveAsService::exportText(*greeting),
        u"/*\n---\ntitle: Greeting\ndate: 2024-05-01 10:20:30 +0000\nfolder: Shell\ntags: bash,web\n---\n*/\n\necho hi"_s);

    // Inserted directly, without title, date, folder, tags or text. The title falls back to
    // "Untitled" and the date line stays with nothing after it, but the folder and tags lines are
    // left out.
    auto bare = fixture.context().insert<Snippet>();
    EXPECT_EQ(SaveAsService::exportText(*bare), u"/*\n---\ntitle: Untitled\ndate: \n---\n*/\n\n"_s);

    auto odd = fixture.snippet(u""_s);
    // One hour ahead of UTC, so 23:59:59 is written as 22:59:59 +0000.
    odd->setCreatedAt(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone(3600)));
    odd->setFolder(fixture.folder(QString()));
    odd->folder()->setName(std::nullopt);
    // A tag without a name still counts as a tag, so the line appears with nothing after the
    // colon.
    auto nameless = fixture.context().insert<Tag>();
    odd->addTagsObject(nameless);
    odd->detail()->setText(u"a */ b\n---\n"_s);
    EXPECT_EQ(SaveAsService::exportText(*odd),
        u"/*\n---\ntitle: \ndate: 2024-12-31 22:59:59 +0000\ntags: \n---\n*/\n\na */ b\n---\n"_s)
        << "empty title kept, UTC date, no folder line without a name, bare tags line, body unchanged";
}

TEST(SaveAsService, SuggestedNameJoinsTitleAndExtensionWithADot)
{
    DatabaseFixture fixture;
    // A missing title becomes "Untitled", whereas an empty one stays empty and gives just a dot
    // and the extension. A missing or unknown language takes the extension of text. A slash or a
    // null character in the title turns into a hyphen.
    const struct {
        std::optional<QString> title;
        std::optional<QString> language;
        QString expected;
    } cases[] = {
        { u"Greeting"_s, u"sh"_s, u"Greeting."_s + extensionOf(u"sh"_s) },
        { std::nullopt, std::nullopt, u"Untitled."_s + extensionOf(u"text"_s) },
        { u""_s, u"json"_s, u"."_s + extensionOf(u"json"_s) },
        { u"a/b"_s, u"no-such-mode"_s, u"a-b."_s + extensionOf(u"text"_s) },
        { u"nul\0x"_s, u"text"_s, u"nul-x."_s + extensionOf(u"text"_s) },
    };
    for (const auto& test : cases) {
        auto snippet = fixture.snippet(test.title);
        snippet->setLanguage(test.language);
        EXPECT_EQ(SaveAsService::suggestedName(*snippet), test.expected);
    }
    // Guards the table above: with an empty extension its json case would expect no more than a
    // dot.
    EXPECT_FALSE(extensionOf(u"json"_s).isEmpty());
}

// A title becomes a name the file system takes: no separators or invisible characters, and a
// long title cut between whole characters so that the name with its extension fits.
TEST(SaveAsService, FileNameIsSafeAndFitsTheFileSystem)
{
    const QString emoji = u"\U0001F600"_s; // four bytes in UTF-8, two UTF-16 units
    // The last two rows show the cut. 252 letters and ".sh" make 255 bytes. With emoji, 1 + 62 * 4
    // + 3 is 252, and a 63rd would make 256, so the name stops short instead of splitting a
    // character.
    const struct {
        QString title;
        QString expected;
    } cases[] = {
        { u"Deploy notes"_s, u"Deploy notes.sh"_s }, // as it is
        { u"line\nbreak\ttab\r"_s, u"line-break-tab-.sh"_s }, // invisible characters
        { u"../up"_s, u"..-up.sh"_s }, // no separator
        { u"caf\u00e9 \u65e5\u672c"_s + emoji, u"caf\u00e9 \u65e5\u672c"_s + emoji + u".sh"_s }, // kept
        { QString(300, u'a'), QString(252, u'a') + u".sh"_s }, // 252 + 3 bytes
        { u"a"_s + emoji.repeated(80), u"a"_s + emoji.repeated(62) + u".sh"_s }, // 1 + 248 + 3 bytes
    };
    for (const auto& test : cases) {
        const QString name = SaveAsService::fileName(test.title, u"sh"_s);
        EXPECT_EQ(name, test.expected) << test.title.left(20).toStdString();
        // The limit is in UTF-8 bytes, not in QString units: the last name has 1 + 124 + 3 = 128
        // units but 252 bytes.
        EXPECT_LE(name.toUtf8().size(), SaveAsService::maxFileNameBytes);
        EXPECT_TRUE(name.isValidUtf16()) << "cut between whole characters";
    }
}

TEST(SaveAsService, WritesTheChosenFileOrReportsTheFailure)
{
    DatabaseFixture fixture;
    QTemporaryDir dir;
    SaveAsService service;
    QStringList alerts;
    QString offered;
    QString chosen = dir.filePath(u"existing.sh"_s);
    // Both strings are captured by reference, so assigning to chosen later in the test changes
    // what the next panel answers.
    service.choosePath = [&](const QString& name) {
        offered = name;
        return chosen;
    };
    service.showAlert = [&](const QString& message) { alerts << message; };

    {
        // The block closes the file, so the old content is on disk before the export replaces it.
        QFile existing(chosen);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("a much longer old content that must go entirely");
    }
    auto snippet = fixture.snippet(u"Greeting"_s);
    snippet->detail()->setText(u"caf\u00e9"_s);
    service.exportSnippet(*snippet);
    EXPECT_TRUE(offered.isEmpty()) << "the panel opens after the action returns";
    testsupport::drainMainQueue();
    EXPECT_EQ(offered, SaveAsService::suggestedName(*snippet));
    EXPECT_EQ(readAll(chosen), SaveAsService::exportText(*snippet).toUtf8()) << "replaced whole, as UTF-8";
    EXPECT_TRUE(alerts.isEmpty());

    // An empty path is how the chooser reports a cancelled panel.
    chosen.clear(); // cancelled
    service.showSavePanel(u"x.txt"_s, u"x"_s);
    testsupport::drainMainQueue();
    // Still the one file from before, so cancelling created nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"existing.sh"_s });

    // The parent folder does not exist, so the file cannot be created there.
    chosen = dir.filePath(u"missing-folder/x.txt"_s);
    service.showSavePanel(u"x.txt"_s, u"x"_s);
    testsupport::drainMainQueue();
    // The whole list is compared: the failed write gave one message and the cancelled panel none.
    EXPECT_EQ(alerts, QStringList { u"Something went wrong"_s });
}
