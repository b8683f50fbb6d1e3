// The Diff tool's memory, measured from outside: a child process (this program, running only the
// child test) shows the Diff page with two 20 MB texts compared by Character until both coloured
// panes are complete; the kernel's account of its peak resident memory must stay under 1 GB. The
// child writes a file once its comparison is complete, so a child that ran no test (a name the
// filter no longer finds) fails the measure instead of passing it with a tiny figure.
#include "support/TestSupport.h"
#include "tools/diff/ToolDiffManager.h"
#include "tools/diff/ToolDiffView.h"
#include "tools/framework/ColouredTextPane.h"
#include "tools/framework/SegmentedPicker.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace brindlet;

namespace {

// Set for the child only: where it writes that its comparison is complete.
constexpr const char* childVariable = "BRINDLET_DIFF_MEMORY_CHILD";
constexpr const char* completeMark = "compared";

// About `units` of source-like lines, and a copy with one line in three edited (the old script
// comparison went past its limits on these, at 900 MB).
std::pair<QString, QString> texts(qsizetype units)
{
    QString before;
    QString after;
    before.reserve(units + 200);
    after.reserve(units + 2000);
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffffff;
    };
    const char* const words[] = { "let", "value", "return", "if", "items", "count", "map", "result", "=>", "+" };
    for (int line = 0; before.size() < units; ++line) {
        QString text = QStringLiteral("    ");
        const int count = 4 + int(next() % 9);
        for (int i = 0; i < count; ++i) {
            text += QLatin1String(words[next() % std::size(words)]) + QLatin1Char(' ');
        }
        text += QStringLiteral("// %1\n").arg(line);
        before += text;
        if (next() % 3 == 0) {
            text.replace(QStringLiteral("value"), QStringLiteral("total"));
            text.insert(4, QStringLiteral("changed "));
        }
        after += text;
    }
    return { before, after };
}

} // namespace

// The child's part: the page as a user meets it, both texts in, Character chosen, Diff shown.
TEST(ToolDiffMemoryGuiTest, ChildShowsTwoLongTextsComparedByCharacter)
{
    if (qEnvironmentVariableIsEmpty(childVariable)) {
        GTEST_SKIP() << "run by TwoTwentyMegabyteTextsByCharacterStayUnderAGigabyte";
    }
    ToolDiffManager manager;
    ToolDiffView page(manager);
    page.resize(1300, 800);
    page.show();
    {
        auto [before, after] = texts(20 * 1024 * 1024);
        manager.setText1(before);
        manager.setText2(after);
    }
    manager.setCompareStyle(Diff::CompareStyle::character);
    page.modePicker()->segment(int(ToolDiffManager::allModes().indexOf(ToolDiffManager::Mode::diff)))->click();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            return !manager.isComparing() && page.diffView1()->isComplete() && page.diffView2()->isComplete()
                && page.diffView2()->shownText().string.size() == manager.text2().size();
        },
        600000));
    EXPECT_EQ(manager.stopMessage(), QString());
    EXPECT_GT(manager.attr2().ranges.size(), 1000);
    QFile mark(qEnvironmentVariable(childVariable));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write(completeMark);
}

TEST(ToolDiffMemoryGuiTest, TwoTwentyMegabyteTextsByCharacterStayUnderAGigabyte)
{
#ifdef BRINDLET_SANITIZED
    GTEST_SKIP()
        << "the bound is the program's own memory; under the sanitizers their shadow memory and quarantine count too";
#endif
    if (!qEnvironmentVariableIsEmpty(childVariable)) {
        GTEST_SKIP();
    }
    QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    QByteArray filter = "--gtest_filter=ToolDiffMemoryGuiTest.ChildShowsTwoLongTextsComparedByCharacter";
    char* arguments[] = { program.data(), filter.data(), nullptr };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString markPath = folder.filePath(QStringLiteral("complete"));
    qputenv(childVariable, QFile::encodeName(markPath));
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.constData(), nullptr, nullptr, arguments, environ);
    qunsetenv(childVariable);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    rusage usage {};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's comparison failed";
    QFile mark(markPath);
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly) && mark.readAll() == completeMark)
        << "the child ran no comparison to its end (is its test still named as the filter says?)";
    const double peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    std::cout << "peak resident memory of the child: " << peakMegabytes << " MB\n";
    EXPECT_LT(peakMegabytes, 1024.0);
}
