// The native editor over a 1 MB C++ file (this project's own sources joined), as the user sees
// it: the view shown on a real X server, the file opened (until it is coloured and drawn), and
// one keystroke in the middle of it (key handled, text written into the bound string, the view
// drawn again). The script's own time for the whole file is measured apart. The same for one
// line of 1 MB and 10 MB without a break, with the longest stall of the main loop and the peak
// memory of opening it, beside a bare text pane typed into. Run under X (one benchmark per
// process, --benchmark_filter, for a peak memory of its own):
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb ./bench_editors_native_HighlightBench
#include "editors/native/Highlighter.h"
#include "editors/native/HighlightingTextStorage.h"
#include "editors/native/UXCodeTextViewRepresentable.h"

#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

using namespace gallimont;

namespace {

constexpr qsizetype kSize = 1024 * 1024;

QString largeSource()
{
    static const QString text = [] {
        const QString sources = QStringLiteral(BRINDLET_SOURCE_DIR "/src");
        QStringList files;
        for (QDirIterator it(sources, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
                 QDirIterator::Subdirectories);
             it.hasNext();) {
            files.append(it.next());
        }
        files.sort();
        QString joined;
        while (joined.size() < kSize && !files.isEmpty()) {
            for (const QString& path : files) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly)) {
                    joined += QString::fromUtf8(file.readAll());
                }
                if (joined.size() >= kSize) {
                    break;
                }
            }
        }
        return joined.left(kSize);
    }();
    return text;
}

void waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

// highlight.js over the whole file, with our reading of its HTML.
void BM_HighlightScript1MB(benchmark::State& state)
{
    const auto highlighter = Highlighter::create();
    const QString text = largeSource();
    std::vector<double> times;
    for (auto _ : state) {
        QList<HighlightSpan> spans;
        const double ms
            = benchsupport::milliseconds([&] { spans = highlighter->highlight(text, QStringLiteral("cpp")); });
        benchmark::DoNotOptimize(spans);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

// One "x" typed into `view`, to the screen: the key pressed and released, the view drawn; in ms.
double typeAndDraw(QAbstractScrollArea& view)
{
    return benchsupport::milliseconds([&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&view, &release);
        view.viewport()->repaint();
    });
}

struct Editor {
    QString text;
    QWidget window;
    CodeEditorWidget* widget;

    Editor()
    {
        widget = new CodeEditorWidget(config(), &window);
        window.resize(1000, 800);
        widget->resize(1000, 800);
        window.show();
        waitUntil([&] { return window.isVisible(); });
    }
    CodeEditor config()
    {
        return CodeEditor(plimsworth::Binding<QString>::to(text), std::nullopt, Language::cpp, ThemeName::ocean);
    }
};

// Opening the file: set, coloured (the runs come back from the worker) and drawn.
void BM_OpenAndHighlight1MB(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        Editor editor;
        UXCodeTextView& view = *editor.widget->textView();
        editor.text = largeSource();
        const double ms = benchsupport::milliseconds([&] {
            editor.widget->setConfig(editor.config());
            waitUntil([&] { return !view.textStorage()->isPending(); });
            view.viewport()->repaint();
        });
        if (view.textStorage()->spans().isEmpty()) {
            state.SkipWithError("not highlighted");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

// One keystroke in the middle of the coloured file: the key handled, the whole text written
// into the binding, the view drawn. (The full re-highlight follows 0.3 s after typing stops, on
// the worker.)
void BM_Keystroke1MB(benchmark::State& state)
{
    Editor editor;
    UXCodeTextView& view = *editor.widget->textView();
    editor.text = largeSource();
    editor.widget->setConfig(editor.config());
    waitUntil([&] { return !view.textStorage()->isPending(); });
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(int(kSize / 2));
    view.setTextCursor(cursor);
    view.viewport()->repaint();
    std::vector<double> times;
    int typed = 0;
    for (auto _ : state) {
        const double ms = typeAndDraw(view);
        ++typed;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        QApplication::processEvents();
    }
    if (editor.text.size() != kSize + typed) {
        state.SkipWithError("the binding does not hold every keystroke");
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

// One line with no line break (a minified bundle, Base64), of `size` units: the project's
// sources with their line breaks made spaces, in ASCII (so that character positions are units).
QString longLine(qsizetype size)
{
    QString line = largeSource();
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            c = QLatin1Char(' ');
        } else if (c.unicode() > 0x7E) {
            c = QLatin1Char('?');
        }
    }
    QString result;
    result.reserve(size);
    while (!line.isEmpty() && result.size() < size) {
        result += QStringView(line).left(size - result.size());
    }
    return result;
}

// Opening a long line: the text set, coloured as far as it is coloured, and drawn. Reported:
// the time until then, the longest time the main loop went without running (what the user
// feels: the window frozen) and the process's peak memory.
void openLongLine(benchmark::State& state, qsizetype size)
{
    if (longLine(size).size() != size) {
        state.SkipWithError("no sources to make the line of");
        return;
    }
    std::vector<double> times, stalls, peaks;
    for (auto _ : state) {
        Editor editor;
        UXCodeTextView& view = *editor.widget->textView();
        editor.text = longLine(size);
        QApplication::processEvents();
        benchsupport::resetPeakMemory();
        benchsupport::StallWatch watch;
        watch.start();
        const double ms = benchsupport::milliseconds([&] {
            QTimer::singleShot(0, [&] { editor.widget->setConfig(editor.config()); });
            QApplication::processEvents();
            waitUntil([&] { return view.string().size() == size && !view.textStorage()->isPending(); });
            view.viewport()->repaint();
        });
        stalls.push_back(watch.stop());
        peaks.push_back(benchsupport::peakMemoryMB());
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = benchsupport::median(times);
    state.counters["stall_ms"] = benchsupport::median(stalls);
    state.counters["peak_MB"] = *std::max_element(peaks.begin(), peaks.end());
}

// One key typed in the middle of a long line, to the screen: the key handled, the whole text
// written into the binding, the view drawn. With `bindSelection`, the editor also shares its
// selection (character positions) through a binding, as an embedding view may.
void typeInLongLine(benchmark::State& state, qsizetype size, bool bindSelection)
{
    if (longLine(size).size() != size) {
        state.SkipWithError("no sources to make the line of");
        return;
    }
    Editor editor;
    TextRange selection;
    UXCodeTextView& view = *editor.widget->textView();
    editor.text = longLine(size);
    CodeEditor config = editor.config();
    if (bindSelection) {
        config.selection = plimsworth::Binding<TextRange>::to(selection);
    }
    editor.widget->setConfig(config);
    waitUntil([&] { return !view.textStorage()->isPending(); });
    view.setSelectedStringRange({ size / 2, size / 2 }, true);
    view.viewport()->repaint();
    std::vector<double> times;
    int typed = 0;
    for (auto _ : state) {
        const double ms = typeAndDraw(view);
        ++typed;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        QApplication::processEvents();
    }
    if (editor.text.size() != size + typed || editor.text.mid(size / 2, typed) != QString(typed, QLatin1Char('x'))) {
        state.SkipWithError("the binding does not hold every keystroke where it was typed");
    }
    if (bindSelection && selection != TextRange { size / 2 + typed, size / 2 + typed }) {
        state.SkipWithError("the bound selection is not after the typed keys");
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

// The peer: a bare text pane given the same line, one key in its middle, to the screen.
void BM_PeerKeystrokeLongLine1MB(benchmark::State& state)
{
    QPlainTextEdit pane;
    pane.resize(1000, 800);
    pane.show();
    waitUntil([&] { return pane.isVisible(); });
    pane.setPlainText(longLine(kSize));
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(int(kSize / 2));
    pane.setTextCursor(cursor);
    pane.viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = typeAndDraw(pane);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        QApplication::processEvents();
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

void BM_OpenLongLine1MB(benchmark::State& state)
{
    openLongLine(state, kSize);
}

void BM_OpenLongLine10MB(benchmark::State& state)
{
    openLongLine(state, 10 * kSize);
}

void BM_KeystrokeLongLine1MB(benchmark::State& state)
{
    typeInLongLine(state, kSize, false);
}

void BM_KeystrokeLongLine1MBSelectionBound(benchmark::State& state)
{
    typeInLongLine(state, kSize, true);
}

void BM_KeystrokeLongLine10MB(benchmark::State& state)
{
    typeInLongLine(state, 10 * kSize, false);
}

BENCHMARK(BM_OpenLongLine1MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLongLine10MB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeLongLine1MB)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeLongLine1MBSelectionBound)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerKeystrokeLongLine1MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeLongLine10MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_HighlightScript1MB)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndHighlight1MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke1MB)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
