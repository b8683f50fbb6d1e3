/*
 * Checks how files turn into snippets: the title and language come from the file name, the body
 * from decoding the bytes, and the folder or tag from the target group. Name handling and reading
 * are tested directly through static functions, while whole imports go through an importer or a
 * drop on the list. The files are real ones in a temporary directory. An import finishes later
 * than the call that starts it, so the tests wait for its signal or its result before they look at
 * the context.
 */
#include "store/StoreFixture.h"

#include "library/SnippetGroupViewModel.h"
#include "library/SnippetImporter.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The directory and its files are removed when the fixture is destroyed, so the paths from file()
// are valid only as long as it lives.
struct DropFixture : DatabaseFixture {
    QTemporaryDir dir;

    // The local QFile closes on return, which flushes the bytes before the caller can use the
    // path. An existing file of the same name is overwritten.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Imports through a fresh importer and waits for it to finish.
    void importFiles(const QStringList& paths, const SnippetGroup& group)
    {
        auto* importer = new SnippetImporter(database);
        bool done = false;
        // Connected before the import starts, so the signal is caught even if it comes at once.
        QObject::connect(importer, &SnippetImporter::finished, [&done] { done = true; });
        importer->importFiles(paths, group);
        // A timeout leaves only this helper. The calling test carries on and runs its own checks.
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
        testsupport::drainMainQueue();
    }

    QList<ObjectRef<Snippet>> snippets()
    {
        plimsworth::FetchRequest<Snippet> request;
        // Sorting by title gives tests fixed positions such as made[1], whatever order the
        // snippets were inserted in.
        request.sortDescriptors = { { u"title"_s, true } };
        return context().fetch(request).value();
    }
};

} // namespace

TEST(SnippetImporter, NamesAndLanguagesFollowTheFileName)
{
    // Only the last extension is dropped, so "my.notes.md" keeps "my.notes"; a repeated ".txt" is
    // the exception. A name without a recognised extension gets "text", and so do "md" and "htm".
    // For "query.SQL" the extension is removed from the name although its capitals keep it from
    // being recognised as SQL.
    const struct {
        QString fileName;
        QString name;
        QString language;
    } cases[] = {
        { u"schema.sql"_s, u"schema"_s, u"sql"_s }, { u"notes.txt"_s, u"notes"_s, u"text"_s },
        { u"query.SQL"_s, u"query"_s, u"text"_s }, // case-sensitive
        { u"data.json"_s, u"data"_s, u"json"_s }, { u"page.htm"_s, u"page"_s, u"text"_s },
        { u"a.txt.txt"_s, u"a"_s, u"text"_s }, // every ".txt" goes
        { u"my.notes.md"_s, u"my.notes"_s, u"text"_s }, { u"Makefile"_s, u"Makefile"_s, u"text"_s },
        { u".bashrc"_s, u"bashrc"_s, u"text"_s }, // no extension: the dot goes
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SnippetImporter::importName(test.fileName), test.name) << qPrintable(test.fileName);
        EXPECT_EQ(SnippetImporter::importLanguage(test.fileName).rawValue(), test.language)
            << qPrintable(test.fileName);
    }
}

TEST(SnippetImporter, ReadsTextInKnownEncodingsAndSkipsTheRest)
{
    DropFixture fixture;
    // The accented letter takes two bytes in UTF-8 and the last character takes two units in
    // UTF-16, so a decoder that treats each byte or unit as one character would fail.
    const QString text = u"h\u00e9llo \U0001F600"_s;
    // The byte order mark is written only at the start of an encoder's output, so each encoder is
    // used for a single file.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder utf32(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom);
    const struct {
        QString name;
        // Rows with zero bytes give their length (5 and 16), because a QByteArray made from a
        // plain literal would stop at the first zero.
        QByteArray bytes;
        // An empty string and no value mean different things: an empty file is read successfully
        // as "", while no value means the file is refused. "ab\0cd" is refused for its zero byte
        // even though it is valid UTF-8.
        std::optional<QString> expected;
    } cases[] = {
        { u"utf8.txt"_s, text.toUtf8(), text },
        { u"utf8bom.txt"_s, "\xEF\xBB\xBF" + text.toUtf8(), text },
        { u"utf16.txt"_s, utf16.encode(text), text },
        { u"utf32.txt"_s, utf32.encode(text), text },
        { u"empty.txt"_s, QByteArray(), u""_s },
        { u"latin1.txt"_s, QByteArray("caf\xE9"), std::nullopt }, // not UTF-8, no mark
        { u"binary.bin"_s, QByteArray("ab\0cd", 5), std::nullopt },
        { u"image.png"_s, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), std::nullopt },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SnippetImporter::readText(fixture.file(test.name, test.bytes)), test.expected)
            << qPrintable(test.name);
    }
    EXPECT_EQ(SnippetImporter::readText(fixture.dir.path()), std::nullopt) << "a folder";
    EXPECT_EQ(SnippetImporter::readText(fixture.dir.filePath(u"missing"_s)), std::nullopt);
}

TEST(SnippetImporter, DroppedFilesBecomeSnippetsOfTheGroup)
{
    DropFixture fixture;
    auto folder = fixture.folder(u"Shell"_s);
    // Differs from the language that ".sql" gives, so the check below can tell which of the two
    // was used.
    folder->setLanguage(u"python"_s);
    const QString schema = fixture.file(u"schema.sql"_s, "CREATE TABLE t (id INT);");
    fixture.importFiles({ schema }, SnippetGroup::folder(folder));

    auto made = fixture.snippets();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->title(), u"schema"_s);
    EXPECT_EQ(made[0]->language(), u"sql"_s) << "the folder's language plays no part";
    EXPECT_EQ(made[0]->folder().get(), folder.get());
    EXPECT_EQ(made[0]->detail()->text(), u"CREATE TABLE t (id INT);"_s);
    EXPECT_NE(made[0]->detail()->id(), made[0]->id());
    EXPECT_TRUE(made[0]->createdAt());
    EXPECT_TRUE(fixture.context().hasChanges()) << "nothing is saved here";
}

TEST(SnippetImporter, ATagDropSkipsFoldersAndBinaryFiles)
{
    DropFixture fixture;
    auto tag = fixture.context().insert<Tag>();
    tag->setName(u"web"_s);
    QStringEncoder utf16(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    QDir(fixture.dir.path()).mkdir(u"sub"_s);
    // Five paths go in and three snippets come out. The folder and the file with a zero byte stand
    // among the others, so "d" at the end shows that skipping one does not stop the rest.
    const QStringList paths {
        fixture.file(u"a.js"_s, "let a"),
        fixture.dir.filePath(u"sub"_s),
        fixture.file(u"b.txt"_s, utf16.encode(u"wide"_s)),
        fixture.file(u"c.bin"_s, QByteArray("\0\1\2", 3)),
        fixture.file(u"d.md"_s, "# d"),
    };
    fixture.importFiles(paths, SnippetGroup::tag(tag));

    auto made = fixture.snippets();
    ASSERT_EQ(made.size(), 3);
    QStringList titles;
    for (const auto& snippet : made) {
        titles << snippet->title().value();
        // Stops the test before first() is called on an empty list.
        ASSERT_EQ(snippet->tags().size(), 1);
        EXPECT_EQ(snippet->tags().first().get(), tag.get());
        EXPECT_EQ(snippet->folder(), nullptr);
    }
    EXPECT_EQ(titles, (QStringList { u"a"_s, u"b"_s, u"d"_s }));
    // Index 1 is "b" in title order. Its text comes back without the byte order mark that the file
    // began with.
    EXPECT_EQ(made[1]->detail()->text(), u"wide"_s);
}

TEST(SnippetImporter, DropOnTheListImportsIntoItsGroupWithoutContainerNothing)
{
    {
        DropFixture fixture;
        SnippetGroupViewModel model(fixture.database);
        model.group = SnippetGroup::all();
        QMimeData data;
        data.setUrls(
            { QUrl::fromLocalFile(fixture.file(u"x.sql"_s, "SELECT 1")), QUrl(u"https://example.com/y.txt"_s) });
        model.dropEntered();
        // True is returned for the drop as a whole, although one of its two URLs is not a local
        // file and yields no snippet.
        EXPECT_TRUE(model.performDrop(data));
        EXPECT_TRUE(model.isDropping()) << "the drop leaves the drag state alone";
        // The importer is created inside performDrop, so there is no signal to connect to here and
        // the test polls for the result instead.
        ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.snippets().size() == 1; }));
        const auto made = fixture.snippets().first();
        EXPECT_EQ(made->language(), u"sql"_s);
        EXPECT_TRUE(made->tags().isEmpty());
        EXPECT_EQ(made->folder(), nullptr);
    }
    {
        DropFixture fixture;
        // Kept so that the same container can be put back; reading the snippets afterwards needs
        // it.
        auto container = fixture.database.container();
        fixture.database.setContainer(nullptr);
        // The helper waits for the finished signal, so this also checks that the signal comes when
        // there is nowhere to import to.
        fixture.importFiles({ fixture.file(u"x.txt"_s, "x") }, SnippetGroup::all());
        fixture.database.setContainer(container);
        EXPECT_TRUE(fixture.snippets().isEmpty());
    }
}

TEST(SnippetImporter, PipesDevicesAndHugeFilesAreSkippedAndTheOthersImported)
{
    DropFixture fixture;
    const QString first = fixture.file(u"first.txt"_s, "one");
    const QString fifo = fixture.dir.filePath(u"pipe.txt"_s);
    // A pipe with an ordinary text name, so it has to be recognised by its file type rather than
    // by its extension.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = fixture.file(u"huge.log"_s, "");
    {
        // One byte past the limit is the smallest size that is refused. The inner scope closes the
        // file before it is read.
        QFile sparse(huge);
        ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
        ASSERT_TRUE(sparse.resize(SnippetImporter::maximumFileSize + 1)); // sparse: takes no room
    }
    const QString last = fixture.file(u"last.txt"_s, "two");
    EXPECT_FALSE(SnippetImporter::readText(fifo)) << "returns at once instead of waiting for a writer";
    EXPECT_FALSE(SnippetImporter::readText(u"/dev/zero"_s));
    EXPECT_FALSE(SnippetImporter::readText(huge));

    auto* importer = new SnippetImporter(fixture.database);
    QStringList reports;
    // Set before the import starts, so no message is missed.
    importer->report = [&](const QString& message) { reports << message; };
    bool done = false;
    QObject::connect(importer, &SnippetImporter::finished, [&done] { done = true; });
    // The refused paths stand between two good files, so "last" appears only if the importer goes
    // on after each of them.
    importer->importFiles({ first, fifo, u"/dev/zero"_s, huge, last }, SnippetGroup::all());
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    testsupport::drainMainQueue();

    QStringList titles;
    for (const auto& snippet : fixture.snippets()) {
        titles << snippet->displayTitle();
    }
    EXPECT_EQ(titles, (QStringList { u"first"_s, u"last"_s }));
    // Only the file that is too large is reported; the pipe and the device are passed over
    // silently.
    EXPECT_EQ(reports, (QStringList { u"\u201Chuge.log\u201D is larger than 64 MB and was not imported"_s }));
    // A single file is named in the message, while several are only counted.
    EXPECT_EQ(
        SnippetImporter::refusalMessage({ u"a"_s, u"b"_s }), u"2 files are larger than 64 MB and were not imported"_s);
}
