// Shows one tool page in a window, for looking at it (screenshots under Xvfb); not a test.
//   tool_page_demo "JSON" [--input FILE] [--beautify|--minify|--decode|--format] [--dark] [--group NAME] [--favorites
//   A,B]
// The input goes to the XML, JWT, Format SQL, Base64 or Calculator tool when that one is shown.
#include "tools/catalogue/ToolGroupView.h"
#include "tools/catalogue/ToolView.h"
#include "tools/text/ToolBase64.h"
#include "tools/text/ToolCalculator.h"
#include "tools/text/ToolFormatSQL.h"
#include "tools/text/ToolJWT.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolXml.h"
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QSplitter>

using namespace brindlet;

// Shows the group page and the chosen tool's page side by side. The order matters: the scheme is
// set first, then input and action are given to the managers, and only then are the pages built.
// Input and action go through temporary tool objects such as ToolXml(), so they reach the page by
// way of the manager and not by way of the object held in chosen.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Light is forced as well as dark, so the window does not follow the desktop's own scheme.
    if (args.contains(QStringLiteral("--dark"))) {
        plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::dark);
        app.setPalette(plimsworth::Appearance::palette(plimsworth::Appearance::Scheme::dark));
    } else {
        plimsworth::Appearance::shared().setForced(plimsworth::Appearance::Scheme::light);
        app.setPalette(plimsworth::Appearance::palette(plimsworth::Appearance::Scheme::light));
    }
    // The name is taken from the first argument whatever it holds, so options must come after it.
    const QString name = args.size() > 1 ? args[1] : QStringLiteral("JSON");
    const qsizetype inputAt = args.indexOf(QStringLiteral("--input"));
    // indexOf gives -1 when the option is absent and 0 is the program's own path. The second test
    // makes sure a value follows the option.
    if (inputAt > 0 && inputAt + 1 < args.size()) {
        QFile file(args[inputAt + 1]);
        if (file.open(QIODevice::ReadOnly)) {
            // The input goes to the tool shown (the JSON tool's for the others).
            const QString text = QString::fromUtf8(file.readAll());
            if (name == QStringLiteral("XML")) {
                ToolXml().manager().setInput(text);
            } else if (name == QStringLiteral("JWT")) {
                // A text file often ends in a newline, which is not part of a token.
                ToolJWT().manager().setJwt(text.trimmed());
            } else if (name == QStringLiteral("Format SQL")) {
                ToolFormatSQL().manager().setInput(text);
            } else if (name == QStringLiteral("Base64")) {
                ToolBase64().manager().setInput(text);
            } else if (name == QStringLiteral("Calculator")) {
                ToolCalculator().manager().setInput(text);
            } else {
                ToolJson().manager().setInput(text);
            }
        }
    }
    // At most one action runs, and the order of the tests decides which. XML comes first because
    // it shares its flags with JSON: "XML --minify" stops at the second test, while "JSON
    // --minify" falls through to the last. --decode and --format pick their tool by the flag
    // alone, whatever page is shown.
    if (args.contains(QStringLiteral("--beautify")) && name == QStringLiteral("XML")) {
        ToolXml().manager().beautify();
    } else if (args.contains(QStringLiteral("--minify")) && name == QStringLiteral("XML")) {
        ToolXml().manager().minify();
    } else if (args.contains(QStringLiteral("--decode"))) {
        ToolJWT().manager().decode();
    } else if (args.contains(QStringLiteral("--format"))) {
        ToolFormatSQL().manager().format();
    } else if (args.contains(QStringLiteral("--beautify"))) {
        ToolJson().manager().beautify();
    } else if (args.contains(QStringLiteral("--minify"))) {
        ToolJson().manager().minify();
    }

    // Stays null when no tool has exactly this name; the comparison is case-sensitive.
    AnyTool chosen;
    for (const AnyTool& tool : AnyTool::all()) {
        if (tool.tool().name() == name) {
            chosen = tool;
        }
    }
    QSet<QString> favorites = { QStringLiteral("JSON") };
    const qsizetype favoritesAt = args.indexOf(QStringLiteral("--favorites"));
    if (favoritesAt > 0 && favoritesAt + 1 < args.size()) {
        // The option replaces the default set instead of adding to it. Names are not trimmed:
        // "JSON,,XML" gives two names, but "JSON, XML" gives "JSON" and " XML".
        const QStringList named = args[favoritesAt + 1].split(QLatin1Char(','), Qt::SkipEmptyParts);
        favorites = QSet<QString>(named.begin(), named.end());
    }
    // This and favorites are declared before window, so they are destroyed after it and after the
    // pages bound to them.
    std::optional<AnyTool> selected = chosen.isNull() ? std::nullopt : std::optional<AnyTool>(chosen);
    QSplitter window;
    const qsizetype groupAt = args.indexOf(QStringLiteral("--group"));
    ToolGroup group = ToolGroup::all();
    if (groupAt > 0 && groupAt + 1 < args.size()) {
        for (const ToolGroup& candidate : ToolGroup::visibleGroups()) {
            if (candidate.name() == args[groupAt + 1]) {
                group = candidate;
            }
        }
        // Favorites is not one of the visible groups, so the loop cannot find it. An unknown group
        // name leaves all tools shown.
        if (args[groupAt + 1] == QStringLiteral("Favorites")) {
            group = ToolGroup::favorites();
        }
    }
    auto* groupPage = new ToolGroupView(group, plimsworth::Binding<std::optional<AnyTool>>::to(selected),
        plimsworth::Binding<QSet<QString>>::to(favorites));
    // The splitter becomes the parent of both pages and deletes them when main returns.
    window.addWidget(groupPage);
    window.addWidget(new ToolView(chosen));
    window.setSizes({ 300, 1250 });
    window.resize(1560, 960);
    window.setWindowTitle(name);
    window.show();
    return app.exec();
}
