/*
 * Checks reading and replacing of regular files against whatever else a path may lead to, such as
 * links, pipes, devices and folders. readRegularFile takes a size cap and a rule for links, and
 * gives either the bytes or a reason for refusal. replaceRegularFile puts new bytes at a path
 * without touching what a link there points to. isTemporaryOf recognises the names of temporary
 * files by the file they belong to. The tests work in temporary folders that are removed when they
 * end.
 */
#include "foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

using plimsworth::FileRefusal;
using plimsworth::Links;

// Truncates a file that is already there. The destructor of QFile flushes and closes it, so the
// bytes are in place when this returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every refusal says why, and none of them waits: a pipe and an endless device give nothing at
// once.
TEST(RegularFile, ReadRefusesWithoutWaitingAndSaysWhy)
{
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small"));
    writeFile(small, "12345");
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    // A pipe with no writer: an ordinary blocking open for reading would wait here for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(small, link));
    const QString zero = folder.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));

    struct Case {
        QString path;
        Links links;
        qint64 cap;
        std::optional<QByteArray> bytes;
        FileRefusal refusal;
    };
    // The cap is inclusive: five bytes pass a cap of 5 and are refused at 4. With Links::refuse a
    // link counts as not regular even though it leads to a readable file; with Links::follow the
    // decision falls on what it leads to.
    const Case cases[] = {
        { small, Links::refuse, 5, QByteArray("12345"), FileRefusal::none },
        { small, Links::refuse, 4, std::nullopt, FileRefusal::tooLarge },
        { folder.filePath(QStringLiteral("missing")), Links::refuse, 5, std::nullopt, FileRefusal::missing },
        { pipe, Links::follow, 5, std::nullopt, FileRefusal::notRegular },
        { link, Links::refuse, 5, std::nullopt, FileRefusal::notRegular },
        { link, Links::follow, 5, QByteArray("12345"), FileRefusal::none },
        { zero, Links::follow, 1 << 20, std::nullopt, FileRefusal::notRegular },
        { folder.path(), Links::follow, 5, std::nullopt, FileRefusal::notRegular },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Starts at a reason that no case expects, so a call that failed to set it would be
        // noticed.
        FileRefusal refusal = FileRefusal::unreadable;
        EXPECT_EQ(plimsworth::readRegularFile(c.path, c.cap, c.links, &refusal), c.bytes);
        EXPECT_EQ(refusal, c.refusal);
    }
}

// Whatever lies at the path (nothing, a file, a link to a file elsewhere, a pipe) is replaced by
// a regular file with the bytes; what a link pointed to is left as it was, and no temporary
// stays behind.
TEST(RegularFile, ReplaceWritesInPlaceOfWhateverIsThereAndNeverThroughIt)
{
    QTemporaryDir folder;
    // A separate folder, so that anything written through a link shows up there and not beside the
    // target.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.json"));
    writeFile(outside, "outside");
    const QString target = folder.filePath(QStringLiteral("state.json"));

    // The fourth setup is a link to a name that does not exist: writing through it would create
    // that file, which the listing of the other folder would reveal.
    const std::function<void()> setups[] = {
        [] {},
        [&] { writeFile(target, "old"); },
        [&] { ASSERT_TRUE(QFile::link(outside, target)); },
        [&] { ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("not there")), target)); },
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0); },
    };
    int round = 0;
    for (const auto& setup : setups) {
        SCOPED_TRACE(round++);
        // Clears what the previous round left. On a link this removes the link itself, not the
        // file it points to.
        QFile::remove(target);
        setup();
        QString error;
        ASSERT_TRUE(plimsworth::replaceRegularFile(target, "new", &error)) << error.toStdString();
        const QFileInfo written(target);
        // isFile follows links, so a link to a file would pass it; isSymLink rules that out.
        EXPECT_TRUE(written.isFile() && !written.isSymLink());
        EXPECT_EQ(contentOf(target), QByteArray("new"));
        EXPECT_EQ(contentOf(outside), QByteArray("outside"));
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { QStringLiteral("outside.json") });
        // Hidden is needed to list names that begin with a dot, and System to list pipes and
        // broken links.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList { QStringLiteral("state.json") })
            << "no temporary is left";
    }

    QString error;
    // A missing parent folder is not created; the call fails and gives a message.
    EXPECT_FALSE(plimsworth::replaceRegularFile(folder.filePath(QStringLiteral("gone/state.json")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A temporary is named by a dot, the full file name, a dot, a non-empty part and ".tmp". That part
// may itself contain dots, as in "note-3.1f2e3d", but an empty one is not accepted.
TEST(RegularFile, TemporariesAreKnownByTheFileTheyWereFor)
{
    const QString file = QStringLiteral("Brindlet.mirror.json");
    EXPECT_TRUE(plimsworth::isTemporaryOf(QStringLiteral(".Brindlet.mirror.json.1f2e3d.tmp"), file));
    EXPECT_TRUE(plimsworth::isTemporaryOf(QStringLiteral(".Brindlet.mirror.json.note-3.1f2e3d.tmp"), file));
    EXPECT_FALSE(plimsworth::isTemporaryOf(QStringLiteral("Brindlet.mirror.json"), file));
    EXPECT_FALSE(plimsworth::isTemporaryOf(QStringLiteral(".Brindlet.mirror.json..tmp"), file));
    EXPECT_FALSE(plimsworth::isTemporaryOf(QStringLiteral(".Brindlet.sqlite.1f2e3d.tmp"), file));
}

} // namespace
