// Hostile inputs through the JWT, XML, Generate Asset Catalog and Calculator tools' models, as the
// pages drive them: the time until the tool has answered ("ms"), the longest time the main loop
// went without running meanwhile ("stall_ms", from a 1 ms timer) and the process's peak memory
// ("peak_MB"). "idle_stall_ms" is the idle loop's over a second of the same run: the floor a
// loaded machine sets under every stall. Run one benchmark per process (--benchmark_filter) for a
// peak of its own; the Calculator's rows need a fresh process, as a user's first evaluation has.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "foundation/Resources.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/generators/ToolGenerateAssetCatalogManager.h"
#include "tools/text/JsBundleService.h"
#include "tools/text/MathService.h"
#include "tools/text/ToolBase64Manager.h"
#include "tools/text/ToolCalculatorManager.h"
#include "tools/text/ToolJWTManager.h"
#include "tools/text/ToolXml.h"
#include "tools/text/ToolXmlManager.h"
#include "tools/text/ToolXmlView.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Toaster.h"

#include "support/ActionFigures.h"
#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using namespace brindlet;

namespace {

using Figures = benchsupport::ActionFigures;

Figures measure(const std::function<void()>& action, const std::function<bool()>& done)
{
    return benchsupport::measureAction(action, done);
}

int runs()
{
    return qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;
}

void report(benchmark::State& state, const std::vector<Figures>& runs)
{
    benchsupport::reportActionFigures(state, runs);
    state.counters["idle_stall_ms"] = benchsupport::idleLongestStall(1000);
}

// Base64url without padding, as tokens carry it.
QString part(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A JSON object of records, about `bytes` long.
QByteArray recordsJson(qsizetype bytes)
{
    QByteArray json = "{\"items\":[";
    for (int i = 0; json.size() < bytes; ++i) {
        json += (i > 0 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
            + R"(,"name":"item","tags":["a","b/c"],"price":1.25,"ok":true})";
    }
    return json + "]}";
}

QByteArray manyKeysJson(int keys)
{
    QByteArray json = "{";
    for (int i = 0; i < keys; ++i) {
        json += (i > 0 ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return json + "}";
}

// The JWT tool's Decode of: 0, a 10 MB payload; 1, a payload of 200,000 keys; 2, a payload of
// 10 MB of 0xFF bytes (not UTF-8: the error toast); 3, a token of 100 MB (over the tool's limit:
// the error toast). Done when the panes changed or the toast shows.
void BM_JWTDecode(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    const QString header = part(R"({"alg":"HS256","typ":"JWT"})");
    QString token;
    switch (state.range(0)) {
    case 0:
        token = header + QLatin1Char('.') + part(recordsJson(10'000'000)) + QStringLiteral(".sig");
        break;
    case 1:
        token = header + QLatin1Char('.') + part(manyKeysJson(200'000)) + QStringLiteral(".sig");
        break;
    case 2:
        token = header + QLatin1Char('.') + part(QByteArray(10'000'000, char(0xFF))) + QStringLiteral(".sig");
        break;
    default:
        token = header + QLatin1Char('.') + QString(100'000'000 - header.size() - 5, QLatin1Char('A'))
            + QStringLiteral(".sig");
        break;
    }
    ToolJWTManager& manager = ToolJWTManager::shared();
    manager.setJwt(token);
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            manager.setHeader(QString());
            bool toasted = false;
            const QMetaObject::Connection toast
                = QObject::connect(&plimsworth::Toaster::shared(), &plimsworth::Toaster::toastChanged,
                    [&] { toasted = toasted || plimsworth::Toaster::shared().toast().has_value(); });
            figures.push_back(
                measure([&] { manager.decode(); }, [&] { return toasted || !manager.header().isEmpty(); }));
            QObject::disconnect(toast);
        }
    }
    report(state, figures);
}
BENCHMARK(BM_JWTDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// Elements with text and attributes, about `units` long, in one root.
QString xmlOfSize(qsizetype units)
{
    const QString item
        = QStringLiteral("<item id=\"%1\" kind=\"plain\"><name>Item %1</name><price>1.25</price></item>\n");
    QString xml = QStringLiteral("<root>\n");
    xml.reserve(units + 256);
    for (int i = 0; xml.size() < units; ++i) {
        xml += item.arg(i);
    }
    return xml + QStringLiteral("</root>");
}

// The XML tool's Beautify (range(1) == 0) or Minify of range(0) kilobytes; 100 MB is over the
// tool's limit (refused at once). Done when the output changed.
void BM_XmlFormat(benchmark::State& state)
{
    ToolXmlManager& manager = ToolXmlManager::shared();
    manager.setInput(xmlOfSize(qsizetype(state.range(0)) * 1000));
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            manager.setOutput(QString());
            figures.push_back(measure([&] { state.range(1) == 0 ? manager.beautify() : manager.minify(); },
                [&] { return !manager.output().isEmpty(); }));
        }
    }
    state.counters["output_chars"] = double(manager.output().size());
    report(state, figures);
}
BENCHMARK(BM_XmlFormat)
    ->ArgsProduct({ { 200, 1'900, 19'900, 100'000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The XML tool's page in a shown window of 1300×800, as the user has it.
struct ShownXmlPage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ToolXmlView* page = static_cast<ToolXmlView*>(ToolXml().createPage());

    ShownXmlPage()
    {
        page->setParent(window.get());
        window->resize(1300, 800);
        page->resize(window->size());
        window->show();
    }
};

// The XML tool's shown page given range(0) kilobytes of input (as a paste through its pane's
// Paste button gives it), then Beautify: done when the output pane's page has taken the result
// (its statements run in order: a statement sent right after the result has answered). Both panes'
// pages get megabytes here; meant for the real X platform (QT_QPA_PLATFORM=xcb under xvfb-run).
void BM_XmlShown(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolXmlManager& manager = ToolXml().manager();
    const QString xml = xmlOfSize(qsizetype(state.range(0)) * 1000);
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            manager.setInput(QString());
            manager.setOutput(QString());
            const ShownXmlPage shown;
            ToolXmlView* page = shown.page;
            EditorView* input = page->ioView()->inputEditor();
            EditorView* output = page->ioView()->outputEditor();
            QElapsedTimer loading;
            loading.start();
            while (!(input->isLoaded() && output->isLoaded()) && loading.elapsed() < 60000) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            // Behind the page's own handler, which sends the output to its pane.
            bool answered = false;
            const QMetaObject::Connection marker = QObject::connect(&manager, &ToolXmlManager::outputChanged, [&] {
                output->editor()->host()->host().evaluate(
                    QStringLiteral("0"), [&answered](const ScriptResult&) { answered = true; });
            });
            figures.push_back(measure(
                [&] {
                    manager.setInput(xml);
                    page->beautifyButton()->click();
                },
                [&] { return answered; }));
            QObject::disconnect(marker);
        }
    }
    state.counters["output_chars"] = double(manager.output().size());
    report(state, figures);
}
BENCHMARK(BM_XmlShown)->Arg(1'900)->Arg(19'900)->Unit(benchmark::kMillisecond)->Iterations(1);

// A character typed at the end of range(0) kilobytes of input in the XML tool's shown page (the
// page reports its whole text): done when the tool has the longer input.
void BM_XmlKeyInInputShown(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolXmlManager& manager = ToolXml().manager();
    const QString xml = xmlOfSize(qsizetype(state.range(0)) * 1000);
    manager.setInput(xml);
    manager.setOutput(QString());
    const ShownXmlPage shown;
    ToolXmlView* page = shown.page;
    EditorView* input = page->ioView()->inputEditor();
    AceEditorHost& host = input->editor()->host()->host();
    bool holds = false;
    host.evaluate(QStringLiteral("0"), [&holds](const ScriptResult&) { holds = true; });
    QElapsedTimer loading;
    loading.start();
    while (!holds && loading.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            const qsizetype before = manager.input().size();
            figures.push_back(
                measure([&] { host.evaluate(QStringLiteral("editor.navigateFileEnd(); editor.insert('x');")); },
                    [&] { return manager.input().size() == before + 1; }));
        }
    }
    report(state, figures);
}
BENCHMARK(BM_XmlKeyInInputShown)->Arg(1'900)->Arg(19'900)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whether the manager has finished writing: a manager that writes on the calling thread is done
// when save() returns. The files are not looked at meanwhile: a look at a folder being synced
// can wait on the disk, a stall of the bench's own.
template <typename Manager> bool saved(const Manager& manager)
{
    if constexpr (requires { manager.isSaving(); }) {
        return !manager.isSaving();
    }
    return true;
}

// Generate Asset Catalog saving every idiom's icons from a picture of range(0) x range(0) pixels
// into a new folder. Done when the manager has written it; "files" counts what the last run wrote.
void BM_AssetCatalogSave(benchmark::State& state)
{
    const int side = int(state.range(0));
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 16; ++i) {
        painter.setBrush(QColor::fromHsv(i * 22, 200, 220));
        painter.drawEllipse(QRectF(side * i / 40.0, side * i / 50.0, side / 2.0, side / 3.0));
    }
    painter.end();
    ToolGenerateAssetCatalogManager manager;
    manager.setImage(picture);
    manager.setOptions({ true, true, true });
    QTemporaryDir folder;
    int run = 0;
    QString target;
    manager.setSavePanel([&](QWidget*, const QString& proposed) { return folder.filePath(target + proposed); });
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            target = QString::number(++run) + QLatin1Char('/');
            bool started = false;
            figures.push_back(measure(
                [&] {
                    manager.save();
                    started = true;
                },
                [&] { return started && saved(manager); }));
        }
    }
    const QDir last(folder.filePath(target + QStringLiteral("AppIcon.appiconset")));
    state.counters["files"] = double(last.entryList(QDir::Files).size());
    report(state, figures);
}
BENCHMARK(BM_AssetCatalogSave)->Arg(16)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Calculator with the program's limits (5 s, 512 MB, the 900 MB ceiling), in a fresh process:
// 0, sum(range(1, 1e8)); 1, range(1, 1e9); 2, zeros(20000, 20000), which the memory limit stops.
// Done when the answer is in; "stopped" when a limit's message came with it (the label). Run each
// alone.
void BM_CalculatorLimit(benchmark::State& state)
{
    const char* inputs[] = { "sum(range(1, 1e8))", "range(1, 1e9)", "zeros(20000, 20000)" };
    const JsBundleService bundle(plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
    const MathService math(bundle);
    math.answer(QStringLiteral("1+1")); // the math library is built, as a page's first evaluation does
    ToolCalculatorManager manager(&math);
    manager.setInput(QString::fromLatin1(inputs[state.range(0)]));
    std::vector<Figures> figures;
    for (auto _ : state) {
        QFuture<void> done;
        bool started = false;
        figures.push_back(measure(
            [&] {
                done = manager.evaluate();
                started = true;
            },
            [&] { return started && done.isFinished(); }));
    }
    state.counters["stopped"] = manager.message().isEmpty() ? 0 : 1;
    state.SetLabel(manager.message().toStdString());
    report(state, figures);
}
BENCHMARK(BM_CalculatorLimit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
