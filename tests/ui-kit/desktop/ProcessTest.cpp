/*
 * Runs shell commands and checks how their output, error text and exit status become a returned
 * string or a ProcessError, then checks the Defaults wrapper built on the `defaults` command line
 * tool. Defaults is tested in two layers: first the conversion between tool output and typed
 * values, then whole calls against a fake tool placed first on PATH. The fake records its
 * arguments and replies from files, so a test sets an answer, makes its calls and compares the
 * recorded argument lists. PATH belongs to the whole process, so whatever changes it puts it back.
 */
#include "ui-kit/desktop/Process.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace plimsworth;

namespace {

const QString shell = QStringLiteral("/bin/sh");

// One command with its expected result; `error` is compared only when `output` is absent.
struct RunCase {
    const char* command;
    std::optional<const char*> output; // absent: the run throws `error`
    const char* error = "";
};

} // namespace

TEST(Process, ExitStatusAndTrailingLineFeedRules)
{
    // A zero status returns standard output without its last line feed, whatever went to standard
    // error. Any other status throws, with the error text as the message or, if there is none, a
    // sentence naming the status; standard output is then dropped.
    const RunCase cases[] = {
        { "printf 'yes\\n'", "yes" },
        { "printf 'two\\n\\n'", "two\n" }, // only one line feed goes
        { "printf 'no feed'", "no feed" },
        { "printf ''", "" },
        { "printf 'out'; printf 'warning' >&2", "out" }, // success with error text
        { "printf 'out'; printf 'broken' >&2; exit 3", std::nullopt, "broken" },
        { "printf 'out'; exit 3", std::nullopt, "The command exited with status 3." },
        { "printf '\\377\\376'", "" }, // not UTF-8
        { "printf 'gr\\303\\274n\\n'", "gr\u00fcn" },
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.output) {
            EXPECT_EQ(Process::run(shell, QString::fromUtf8(c.command)), QString::fromUtf8(*c.output));
        } else {
            try {
                Process::run(shell, QString::fromUtf8(c.command));
                ADD_FAILURE() << "no error";
            } catch (const ProcessError& error) {
                EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.error));
                // The exit status appears only in the message text: `exit 3` still gives code 0.
                EXPECT_EQ(error.code(), 0);
                EXPECT_TRUE(error.domain().isEmpty());
            }
        }
    }
}

TEST(Process, ChunksReachTheCallbacksInOrderAndAllOutputIsKept)
{
    QByteArray seenOut;
    QByteArray seenErr;
    // More than a pipe holds, so the output arrives in several chunks.
    const QString text = Process::run(
        shell, QStringLiteral("i=0; while [ $i -lt 4000 ]; do echo \"line $i\"; i=$((i+1)); done; echo done >&2"),
        [&](const QByteArray& chunk) { seenOut += chunk; }, [&](const QByteArray& chunk) { seenErr += chunk; });
    EXPECT_EQ(seenErr, QByteArray("done\n"));
    // The callbacks receive the raw bytes, while the returned text has lost its final line feed,
    // hence the difference of one byte.
    EXPECT_EQ(seenOut.size(), text.toUtf8().size() + 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("line 0\nline 1\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("line 3999")));
}

TEST(Process, AMissingShellIsAnError)
{
    EXPECT_THROW(Process::run(QStringLiteral("/no/such/shell"), QStringLiteral("true")), ProcessError);
    EXPECT_THROW(Process::start(QStringLiteral("/no/such/shell"), QStringLiteral("true")), ProcessError);
    QTemporaryDir dir;
    // start() returns no output to check, so the command leaves a file behind as proof that it
    // ran.
    const QString marker = dir.filePath(QStringLiteral("started"));
    Process::start(shell, QStringLiteral("touch '%1'").arg(marker));
    // start() does not wait; the detached child finishes on its own.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFile::exists(marker); }));
}

TEST(Defaults, OutputsReadAsTheirTypes)
{
    // Only 1, yes and true count as true, in any letter case. Nothing is trimmed, so a leading
    // space makes " yes" false.
    const std::pair<const char*, bool> bools[] = { { "1", true }, { "yes", true }, { "YES", true }, { "True", true },
        { "", false }, { "0", false }, { "no", false }, { " yes", false } };
    for (const auto& [output, expected] : bools) {
        EXPECT_EQ(Defaults::boolFromOutput(QString::fromUtf8(output)), expected) << output;
    }
    // The whole text must be a number with at most one sign: "12abc" gives 0, not 12. The largest
    // qint64 still reads correctly, and a value beyond the range gives 0 rather than the nearest
    // limit.
    const std::pair<const char*, qint64> ints[]
        = { { "42", 42 }, { "-7", -7 }, { "+7", 7 }, { "12abc", 0 }, { " 1", 0 }, { "", 0 }, { "-", 0 }, { "+-1", 0 },
              { "99999999999999999999", 0 }, { "9223372036854775807", 9223372036854775807LL } };
    for (const auto& [output, expected] : ints) {
        EXPECT_EQ(Defaults::intFromOutput(QString::fromUtf8(output)), expected) << output;
    }
    const std::pair<const char*, float> floats[] = { { "1.5", 1.5F }, { "-0.25", -0.25F }, { "+2", 2.0F },
        { " 1.5", 0.0F }, { "1.5x", 0.0F }, { "", 0.0F }, { "1e3", 1000.0F } };
    for (const auto& [output, expected] : floats) {
        EXPECT_EQ(Defaults::floatFromOutput(QString::fromUtf8(output)), expected) << output;
    }
    // Whole numbers get ".0" so that they still look like floats, while exponent forms stay as
    // they are. 16777215 is 2^24 - 1, near the end of the range in which a float holds every whole
    // number exactly.
    const std::pair<float, const char*> texts[] = { { 1.0F, "1.0" }, { 0.1F, "0.1" }, { -2.5F, "-2.5" },
        { 16777215.0F, "16777215.0" }, { 1e20F, "1e+20" }, { 1e-5F, "1e-05" }, { 0.0F, "0.0" } };
    for (const auto& [value, expected] : texts) {
        EXPECT_EQ(Defaults::floatText(value), QString::fromUtf8(expected));
        // Each text must read back as the identical float, so the shortened form may not lose
        // precision.
        EXPECT_EQ(Defaults::floatFromOutput(Defaults::floatText(value)), value);
    }
}

namespace {

// A `defaults` first on PATH that logs each argument on its own line and answers from files.
class FakeDefaultsTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString script = dir.filePath(QStringLiteral("defaults"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script appends its arguments to `args`, one per line, and closes the call with a
        // `--` line. Then it copies `err` and `out` to the matching streams and exits with the
        // number in `status`. A missing file means no output, or status 0.
        file.write("#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_DIR/args\"; done\n"
                   "printf -- '--\\n' >> \"$FAKE_DIR/args\"\n"
                   "[ -f \"$FAKE_DIR/err\" ] && cat \"$FAKE_DIR/err\" >&2\n"
                   "[ -f \"$FAKE_DIR/out\" ] && cat \"$FAKE_DIR/out\"\n"
                   "exit $(cat \"$FAKE_DIR/status\" 2>/dev/null || echo 0)\n");
        file.close();
        // Without the execute permission the shell could not run the script as a command.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // The old PATH stays behind the new directory because the script itself needs `cat`.
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
        qputenv("FAKE_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // Sets the reply for every following call until the next answer(). All three files are
    // rewritten each time, so no error text or status lingers from an earlier reply.
    void answer(const QByteArray& out, int status = 0, const QByteArray& err = {})
    {
        write(QStringLiteral("out"), out);
        write(QStringLiteral("status"), QByteArray::number(status));
        write(QStringLiteral("err"), err);
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The argument lists of every call so far, and forget them.
    QList<QStringList> calls()
    {
        QFile file(dir.filePath(QStringLiteral("args")));
        QList<QStringList> result;
        if (!file.open(QIODevice::ReadOnly)) {
            return result;
        }
        QStringList current;
        // Text ending in "--\n" splits into a last empty piece, which is skipped because no call
        // is open at that point. An empty line after the first argument of a call is kept as an
        // empty argument.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line == QStringLiteral("--")) {
                result.append(current);
                current.clear();
            } else if (!line.isEmpty() || !current.isEmpty()) {
                current.append(line);
            }
        }
        // Deleting the log makes the next calls() report only what was run after this one.
        file.remove();
        return result;
    }

    // Holds the script, its reply files and the argument log, and is deleted together with the
    // fixture.
    QTemporaryDir dir;
    QByteArray oldPath;
};

QStringList words(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* word : list) {
        result.append(QString::fromUtf8(word));
    }
    return result;
}

} // namespace

TEST_F(FakeDefaultsTool, CommandLinesCarryTheCallersWordsUnchanged)
{
    // The key contains a quote, a semicolon and a command substitution. It must reach the tool as
    // one argument, so any gap in the quoting would show up as a different argument list.
    const Defaults defaults { QStringLiteral("-currentHost"), QStringLiteral("com.example.App"),
        QStringLiteral("it's a key; $(rm -rf /)") };
    answer("yes\n");
    EXPECT_TRUE(defaults.readBool());
    answer("-7\n");
    EXPECT_EQ(defaults.readInt(), -7);
    answer("2.5\n");
    EXPECT_EQ(defaults.readFloat(), 2.5F);
    answer("text with 'quotes'\n\n");
    EXPECT_EQ(defaults.readString(), QStringLiteral("text with 'quotes'\n"));
    // This one empty, successful reply serves all five commands below.
    answer("");
    defaults.writeBool(false);
    defaults.writeFloat(1.0F);
    defaults.writeInt(-12);
    defaults.writeString(QStringLiteral("a 'b' \"c\" $HOME"));
    defaults.remove();

    const QString key = QStringLiteral("it's a key; $(rm -rf /)");
    // One list per call, in the order the calls were made. Bool, int and float carry a type flag;
    // strings are read and written without one.
    const QList<QStringList> expected {
        words({ "-currentHost", "read", "com.example.App" }) << key << QStringLiteral("-bool"),
        words({ "-currentHost", "read", "com.example.App" }) << key << QStringLiteral("-int"),
        words({ "-currentHost", "read", "com.example.App" }) << key << QStringLiteral("-float"),
        words({ "-currentHost", "read", "com.example.App" }) << key,
        words({ "-currentHost", "write", "com.example.App" })
            << key << QStringLiteral("-bool") << QStringLiteral("false"),
        words({ "-currentHost", "write", "com.example.App" })
            << key << QStringLiteral("-float") << QStringLiteral("1.0"),
        words({ "-currentHost", "write", "com.example.App" }) << key << QStringLiteral("-int") << QStringLiteral("-12"),
        words({ "-currentHost", "write", "com.example.App" }) << key << QStringLiteral("a 'b' \"c\" $HOME"),
        words({ "delete", "com.example.App" }) << key, // never with the host
    };
    EXPECT_EQ(calls(), expected);

    const Defaults noHost { QString(), QStringLiteral("d"), QStringLiteral("k") };
    // An empty host leaves neither an empty argument nor a double space in the command.
    EXPECT_EQ(noHost.readCommand(QStringLiteral("-int")), QStringLiteral("defaults read 'd' 'k' -int"));
    EXPECT_EQ(noHost.writeCommand(QStringLiteral("-bool"), QStringLiteral("true")),
        QStringLiteral("defaults write 'd' 'k' -bool true"));
    // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
    // quote is added and the quoting is opened again.
    EXPECT_EQ(Defaults::shellQuoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
}

TEST_F(FakeDefaultsTool, ReadsFallBackAndWritesReportFailures)
{
    const Defaults defaults { QString(), QStringLiteral("com.example.App"), QStringLiteral("missing") };
    // The output "1" would read as true and as 1, so the fallbacks below show that output is
    // ignored once the status is not zero.
    answer("1\n", 1, "The domain/default pair does not exist\n");
    EXPECT_FALSE(defaults.readBool());
    EXPECT_EQ(defaults.readInt(), 0);
    EXPECT_EQ(defaults.readString(), QString());
    // A failure without error text still fails.
    answer("", 4);
    EXPECT_EQ(defaults.readFloat(), 0.0F);
    try {
        defaults.writeInt(3);
        ADD_FAILURE() << "no error";
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The command exited with status 4."));
    }
    answer("", 1, "Domain not found\n");
    try {
        defaults.remove();
        ADD_FAILURE() << "no error";
    } catch (const ProcessError& error) {
        // The error text is passed on exactly, with its line feed; only normal output loses one.
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Domain not found\n"));
    }
}

TEST(Defaults, WithoutTheToolReadsGiveTheirFallbacks)
{
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir empty;
    // PATH holds just an empty directory, so `defaults` cannot be found even on a system that has
    // it. Reads hide that behind their fallbacks, but a write must report it.
    qputenv("PATH", QFile::encodeName(empty.path()));
    const Defaults defaults { QString(), QStringLiteral("com.example.App"), QStringLiteral("k") };
    EXPECT_FALSE(defaults.readBool());
    EXPECT_EQ(defaults.readInt(), 0);
    EXPECT_EQ(defaults.readString(), QString());
    EXPECT_THROW(defaults.writeBool(true), ProcessError);
    qputenv("PATH", oldPath);
}
