// A key typed into the Regex tool's text pane, on the shown page (1300x800) over 10 MB and 20 MB of
// mixed text: the longest the main thread went without answering (a 1 ms timer's worst lateness)
// from the key until the tool holds the new text and 100 ms more (the pane's answer on the next
// turns), median of 7 keys typed in the middle of the text, each once the page has settled (the
// run over the text before it done and shown). "plain_key_stall_ms": no pattern;
// "highlighted_key_stall_ms": every address highlighted in its groups' colours
// (`(\w+)@(\w+)\.com`, about 190,000 matches over 10 MB). Beside them, "idle_stall_ms", the idle
// loop watched as long: the floor a loaded machine sets. Run it on the real X platform:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb build/bench/bench_tools_text_RegexTypingBench
#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"
#include "support/MixedText.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/text/ToolRegexManager.h"
#include "tools/text/ToolRegexView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace brindlet;

namespace {

QString textOf(qsizetype length)
{
    return benchsupport::mixedText(length);
}

class TypedPage {
public:
    explicit TypedPage(const QString& text)
    {
        m_page.resize(1300, 800);
        m_page.show();
        m_manager.setCharacters(text);
        settle();
    }

    void setPattern(const QString& pattern)
    {
        m_manager.setPattern(pattern);
        settle();
    }

    // The longest stall from a key typed in the middle of the text until the tool holds it, and
    // the idle loop's over as long; negative when the tool never got the key.
    std::pair<double, double> typeOneKey()
    {
        QPlainTextEdit* editor = m_page.textView()->textView();
        editor->setFocus();
        QTextCursor cursor(editor->document());
        cursor.setPosition(editor->document()->characterCount() / 2);
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
        benchsupport::processEventsUntil([] { return false; }, 300);
        const qsizetype length = m_manager.text().string.size();
        benchsupport::StallWatch watch;
        bool reached = false;
        const double ms = benchsupport::milliseconds([&] {
            watch.start();
            QApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
            QApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
            reached
                = benchsupport::processEventsUntil([&] { return m_manager.text().string.size() == length + 1; }, 60000);
            // The pane's answer on the turns after the key (well before the run 0.5 s later).
            benchsupport::processEventsUntil([] { return false; }, 100);
        });
        const double longest = watch.stop();
        const double idle = benchsupport::idleLongestStall(ms);
        settle();
        return { reached ? longest : -1, idle };
    }

private:
    // Until the run after the last change is done and shown.
    void settle()
    {
        benchsupport::processEventsUntil([] { return false; }, 700);
        benchsupport::processEventsUntil(
            [&] { return !m_manager.isEvaluating() && m_page.textView()->isComplete(); }, 120000);
        benchsupport::processEventsUntil([] { return false; }, 200);
    }

    ToolRegexManager m_manager;
    ToolRegexView m_page { m_manager };
};

void BM_RegexPaneKey(benchmark::State& state)
{
    TypedPage page(textOf(state.range(0) * 1'000'000));
    std::vector<double> plain;
    std::vector<double> highlighted;
    std::vector<double> idle;
    const auto typeKeys = [&](std::vector<double>& stalls) {
        for (int i = 0; i < 7; ++i) {
            const auto [longest, floor] = page.typeOneKey();
            if (longest < 0) {
                return false;
            }
            stalls.push_back(longest);
            idle.push_back(floor);
        }
        return true;
    };
    for (auto _ : state) {
        page.setPattern(QString());
        if (!typeKeys(plain)) {
            state.SkipWithError("the tool never got the key");
            return;
        }
        page.setPattern(QStringLiteral("(\\w+)@(\\w+)\\.com"));
        if (!typeKeys(highlighted)) {
            state.SkipWithError("the tool never got the key");
            return;
        }
    }
    state.counters["plain_key_stall_ms"] = benchsupport::median(plain);
    state.counters["highlighted_key_stall_ms"] = benchsupport::median(highlighted);
    state.counters["idle_stall_ms"] = benchsupport::median(idle);
}
BENCHMARK(BM_RegexPaneKey)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
