// Shows one page in a window and saves a picture of it, for looking at it under Xvfb; not a test.
//   editing_preview_demo preview|info|words OUT.png [--dark] [--theme RAW]
#include "preferences/Store.h"
#include "editing/MarkdownWrapper.h"
#include "editing/SnippetInfoView.h"
#include "editing/UXMarkdownView.h"
#include "store/StoreFixture.h"
#include "tools/text/ToolWordCountManager.h"
#include "tools/text/ToolWordCountView.h"
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

using namespace brindlet;

namespace {

// Holds headings, emphasis, a link, a quote, nested lists, code, a table and a diagram, so one
// picture shows them together. The text must not contain a closing parenthesis followed by a
// double quote, which would end the raw string.
const char* sample = R"(# Release checklist

Steps to ship a **new build**, with `make` and a short *review*. See [the guide](https://example.com/guide).

> Tag only from a clean tree.

1. Run the tests
2. Bump the version
   - `CHANGELOG.md`
   - `version.h`

```cpp
int main(int argc, char** argv)
{
    return run(argc, argv) ? 0 : 1; // exit code
}
```

| Step | Owner |
|------|-------|
| Build | CI |
| Sign | Release |

```diagram
graph LR
  Build --> Test --> Ship
```
)";

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so removed last, after the application and the window. The variables are
    // set before anything else starts, so that lookups through them land in the temporary folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8() + "/data");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto scheme = args.contains(QStringLiteral("--dark")) ? plimsworth::Appearance::Scheme::dark
                                                                : plimsworth::Appearance::Scheme::light;
    plimsworth::Appearance::shared().setForced(scheme);
    app.setPalette(plimsworth::Appearance::palette(scheme));
    // Mode and picture path are read by position, so the options have to come after them.
    const QString mode = args.value(1, QStringLiteral("preview"));
    const QString out = args.value(2, QStringLiteral("shot.png"));

    MarkdownOption option;
    const qsizetype themeAt = args.indexOf(QStringLiteral("--theme"));
    // The index is -1 without the option. A theme name that is unknown or left out keeps the
    // default theme.
    if (themeAt > 0) {
        option.theme = MarkdownOption::Theme::fromRawValue(args.value(themeAt + 1)).value_or(option.theme);
    }

    // Declared before the window, so the view is destroyed while the database behind its snippet
    // still exists.
    std::unique_ptr<storetest::DatabaseFixture> fixture;
    std::unique_ptr<QWidget> window;
    int settle = 4000;
    if (mode == QLatin1String("preview")) {
        // The splitter owns the editor and the preview once they are added, and the window pointer
        // then owns the splitter.
        auto* splitter = new QSplitter;
        auto* editor = new QPlainTextEdit(QString::fromUtf8(sample));
        editor->setFont(QFont(QStringLiteral("monospace")));
        splitter->addWidget(editor);
        splitter->addWidget(new MarkdownWrapper(QString::fromUtf8(sample), option));
        splitter->setSizes({ 560, 640 });
        window.reset(splitter);
        window->resize(1200, 820);
        settle = 9000;
    } else if (mode == QLatin1String("info")) {
        fixture = std::make_unique<storetest::DatabaseFixture>();
        auto snippet = fixture->snippet(QStringLiteral("Release checklist"));
        snippet->detail()->setText(QString::fromUtf8(sample));
        snippet->setNote(QStringLiteral("Ask the release owner before tagging."));
        window = std::make_unique<SnippetInfoView>(snippet);
        window->resize(620, 560);
    } else {
        // Reached for any mode other than preview and info. The input is set first, so the view is
        // built on a manager that already has its text.
        ToolWordCountManager::shared().setInput(QString::fromUtf8(sample));
        window = std::make_unique<ToolWordCountView>(ToolWordCountManager::shared());
        window->resize(760, 980);
    }
    window->show();
    // The picture is taken after a fixed wait in milliseconds, not on a signal. Capturing by
    // reference works because main stays inside exec until the callback calls quit.
    QTimer::singleShot(settle, [&] {
        window->grab().save(out);
        app.quit();
    });
    return app.exec();
}
