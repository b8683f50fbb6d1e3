// The native editor over a 1 MB C++ file (this project's own sources joined), as the user sees
// it: the view shown on a real X server, the file opened (until it is coloured and drawn), and
// one keystroke in the middle of it (key handled, text written into the bound string, the view
// drawn again). The script's own time for the whole file is measured apart. Run under X:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb ./bench_editors_native_HighlightBench
#include "editors/native/Highlighter.h"
#include "editors/native/HighlightingTextStorage.h"
#include "editors/native/UXCodeTextViewRepresentable.h"

#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

using namespace gallimont;

namespace {

constexpr qsizetype kSize = 1024 * 1024;

QString largeSource()
{
    static const QString text = [] {
        const QString sources
            = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../../src"));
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
        const double ms = benchsupport::milliseconds([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&view, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&view, &release);
            view.viewport()->repaint();
        });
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

// One line of `kSize` units with no line break (a minified bundle, Base64): opened and coloured,
// then one keystroke in its middle. The editor lays a line out whole, so these grow with it.
QString longLine()
{
    QString line = largeSource();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void BM_OpenLongLine1MB(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        Editor editor;
        UXCodeTextView& view = *editor.widget->textView();
        editor.text = longLine();
        const double ms = benchsupport::milliseconds([&] {
            editor.widget->setConfig(editor.config());
            waitUntil([&] { return !view.textStorage()->isPending(); });
            view.viewport()->repaint();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

void BM_KeystrokeLongLine1MB(benchmark::State& state)
{
    Editor editor;
    UXCodeTextView& view = *editor.widget->textView();
    editor.text = longLine();
    editor.widget->setConfig(editor.config());
    waitUntil([&] { return !view.textStorage()->isPending(); });
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(int(kSize / 2));
    view.setTextCursor(cursor);
    view.viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = benchsupport::milliseconds([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&view, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&view, &release);
            view.viewport()->repaint();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        QApplication::processEvents();
    }
    state.counters["median_ms"] = benchsupport::median(times);
}

BENCHMARK(BM_OpenLongLine1MB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeLongLine1MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_HighlightScript1MB)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndHighlight1MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke1MB)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
