#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

// Each case runs in a helper program of its own (RegexMemoryHelper.cpp): the tool's shown page
// and its model over up to 20 MB of text. Its peak memory is read here, from its /proc status,
// once it has stored the run and before it exits.

namespace {

constexpr qint64 gigabyteInKilobytes = 1024 * 1024;

struct Outcome {
    qint64 peakKilobytes = 0;
    qsizetype matches = -1;
    QString message;
};

// The high-water mark of the resident memory of process `pid`, in kilobytes.
qint64 peakKilobytesOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

Outcome runHelper(const QStringList& arguments)
{
    Outcome outcome;
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(REGEX_MEMORY_HELPER), arguments);
    EXPECT_TRUE(helper.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("done\n") && helper.waitForReadyRead(280000)) {
        output += helper.readAllStandardOutput();
    }
    EXPECT_TRUE(output.contains("done\n")) << output.toStdString();
    outcome.peakKilobytes = peakKilobytesOf(helper.processId());
    helper.closeWriteChannel();
    EXPECT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    const QString first = QString::fromUtf8(output.left(output.indexOf('\n')));
    outcome.matches = first.section(QLatin1Char(' '), 0, 0).toLongLong();
    outcome.message = first.section(QLatin1Char(' '), 1);
    return outcome;
}

} // namespace

TEST(ToolRegexMemory, AnyPatternOverTwentyMegabytesStaysUnderAGigabyteAndSaysWhereItStopped)
{
#ifdef BRINDLET_SANITIZED
    GTEST_SKIP()
        << "the bound is the program's own memory; under the sanitizers their shadow memory and quarantine count too";
#endif
    struct Case {
        const char* name;
        qsizetype matches;
        const char* messageStart;
    };
    const QList<Case> cases {
        // 1,000,001 matches of 31 groups, one taking part in each.
        { "thirty-groups", 1'000'000, "Matching stopped at the first 1,000,000 matches;" },
        // 200,000 matches of 101 groups that all take part: 39,603 of them fill 4,000,000 rows.
        { "hundred-groups", 39'603, "Matching stopped at the first 39,603 matches, whose groups fill" },
        { "every-unit", 1'000'000, "Matching stopped at the first 1,000,000 matches;" },
        // A match that would take all 20 MB back one unit at a time.
        { "runaway", 0, "The pattern needed more than 256 MB of memory to backtrack" },
        { "long-word", 0, "The pattern needed more than 256 MB of memory to backtrack" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runHelper({ QString::fromLatin1(c.name), QStringLiteral("page") });
        EXPECT_GT(outcome.peakKilobytes, 0);
        EXPECT_LT(outcome.peakKilobytes, gigabyteInKilobytes);
        EXPECT_EQ(outcome.matches, c.matches);
        EXPECT_TRUE(outcome.message.startsWith(QString::fromUtf8(c.messageStart))) << outcome.message.toStdString();
    }
}
