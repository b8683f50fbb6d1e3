#include "editors/web/AceStatementPlanner.h"

#include "editors/web/AceEditorHost.h"

namespace brindlet {

namespace {

// Posts every caret move as {"row", "column"} (zero-based).
const QString kCursorListener
    = QStringLiteral("editor.session.selection.on('changeCursor', function(e) {\n"
                     "    if (e.type === \"changeCursor\") {\n"
                     "        const data = editor.selection.getCursor();\n"
                     "        const handler = window.webkit.messageHandlers.aceEditorCursorDidChange;\n"
                     "\n"
                     "        handler.postMessage(JSON.stringify(data));\n"
                     "    }\n"
                     "});");

QString setModeStatement(Language language)
{
    return QStringLiteral("editor.getSession().setMode('ace/mode/%1');").arg(language.rawValue());
}

} // namespace

Theme AceStatementPlanner::themeFor(const Option& option, ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? option.darkTheme : option.lightTheme;
}

void AceStatementPlanner::make(AceEditorHost& host, AceWebView* view, const AceEditorInputs& inputs)
{
    const Option& option = inputs.option;
    host.setOption(option);
    host.setEvents(inputs.events);
    inputs.events.onView(view);
    host.evaluate(QStringLiteral("editor.setOption('indentedSoftWrap', false);"));
    host.evaluate(kCursorListener);
    host.evaluate(QStringLiteral("editor.commands.bindKey('Cmd-,', null);"));
    host.setText(inputs.content);
    host.evaluate(QStringLiteral("editor.clearSelection();"));
    host.setReadOnly(option.isReadOnly);
    host.evaluate(setModeStatement(option.language));
    host.setFontSize(option.fontSize);
    host.setWraps(option.wraps);
    host.setShowsLineNumber(option.showsLineNumber);
    host.setIndentMethod(option.indentMethod);
    host.setTabSize(option.indentWidth);
    host.setColorScheme(inputs.colorScheme);
    host.setTheme(themeFor(option, inputs.colorScheme));
}

void AceStatementPlanner::update(
    AceEditorHost& host, const AceEditorInputs& inputs, std::function<void(const QString&)> writeContent)
{
    const Option& wanted = inputs.option;
    Option sent = host.option();
    host.setEvents(inputs.events);

    if (sent.darkTheme != wanted.darkTheme) {
        sent.darkTheme = wanted.darkTheme;
        host.setOption(sent);
        if (inputs.colorScheme == ColorScheme::dark) {
            host.setTheme(wanted.darkTheme);
        }
    }
    if (sent.lightTheme != wanted.lightTheme) {
        sent.lightTheme = wanted.lightTheme;
        host.setOption(sent);
        if (inputs.colorScheme == ColorScheme::light) {
            host.setTheme(wanted.lightTheme);
        }
    }
    if (host.colorScheme() != inputs.colorScheme) {
        host.setColorScheme(inputs.colorScheme);
        host.setTheme(themeFor(sent, inputs.colorScheme));
    }
    if (sent.fontSize != wanted.fontSize) {
        sent.fontSize = wanted.fontSize;
        host.setOption(sent);
        host.setFontSize(wanted.fontSize);
    }
    if (sent.language != wanted.language) {
        sent.language = wanted.language;
        host.setOption(sent);
        host.evaluate(setModeStatement(wanted.language));
    }
    if (sent.wraps != wanted.wraps) {
        sent.wraps = wanted.wraps;
        host.setOption(sent);
        host.setWraps(wanted.wraps);
    }
    if (sent.indentMethod != wanted.indentMethod) {
        sent.indentMethod = wanted.indentMethod;
        host.setOption(sent);
        host.setIndentMethod(wanted.indentMethod);
    }
    if (sent.indentWidth != wanted.indentWidth) {
        sent.indentWidth = wanted.indentWidth;
        host.setOption(sent);
        host.setTabSize(wanted.indentWidth);
    }
    if (sent.showsLineNumber != wanted.showsLineNumber) {
        sent.showsLineNumber = wanted.showsLineNumber;
        host.setOption(sent);
        host.setShowsLineNumber(wanted.showsLineNumber);
    }
    // A read-only switch reaches the page too, so a pane that becomes editable can be edited.
    if (sent.isReadOnly != wanted.isReadOnly) {
        sent.isReadOnly = wanted.isReadOnly;
        host.setOption(sent);
        host.setReadOnly(wanted.isReadOnly);
    }
    host.events().onChangeText = std::move(writeContent);
    host.setText(inputs.content);
}

} // namespace brindlet
