/*
 * Brings an editor host in line with the inputs of its view in two ways: make() sends a full
 * configuration to a fresh page, and update() sends what has changed since. For update(), the
 * Option members it follows are entries in two tables that can compare, record and send them, and
 * bringInLine() walks a table. The option recorded in the host is the baseline for comparing, so
 * make() has to run before the first update().
 */
#include "editors/web/AceStatementPlanner.h"

#include "editors/web/AceEditorHost.h"

#include <array>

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

// One setting of an Option as the page knows it: when the wanted value differs from the one last
// sent, the host records the new value and the page gets its statement.
struct OptionSetting {
    bool (*differs)(const Option& sent, const Option& wanted);
    void (*adopt)(Option& sent, const Option& wanted);
    void (*send)(AceEditorHost& host, const Option& wanted, ColorScheme scheme);
};

// The member is a template argument and not a captured value, so the lambdas capture nothing and
// convert to the plain function pointers that OptionSetting holds.
template <auto member> OptionSetting setting(void (*send)(AceEditorHost&, const Option&, ColorScheme))
{
    return { [](const Option& sent, const Option& wanted) { return sent.*member != wanted.*member; },
        [](Option& sent, const Option& wanted) { sent.*member = wanted.*member; }, send };
}

// A theme reaches the page only while its colour scheme is the one shown.
const std::array kThemeSettings = {
    setting<&Option::darkTheme>([](AceEditorHost& host, const Option& wanted, ColorScheme scheme) {
        // While light is showing, a new dark theme is recorded but not sent; update() sends it
        // once the scheme turns dark.
        if (scheme == ColorScheme::dark) {
            host.setTheme(wanted.darkTheme);
        }
    }),
    setting<&Option::lightTheme>([](AceEditorHost& host, const Option& wanted, ColorScheme scheme) {
        if (scheme == ColorScheme::light) {
            host.setTheme(wanted.lightTheme);
        }
    }),
};

// Sent after the colour scheme, in this order. A read-only switch reaches the page too, so a pane
// that becomes editable can be edited.
const std::array kPageSettings = {
    setting<&Option::fontSize>(
        [](AceEditorHost& host, const Option& wanted, ColorScheme) { host.setFontSize(wanted.fontSize); }),
    setting<&Option::language>([](AceEditorHost& host, const Option& wanted, ColorScheme) {
        host.evaluate(setModeStatement(wanted.language));
    }),
    setting<&Option::wraps>(
        [](AceEditorHost& host, const Option& wanted, ColorScheme) { host.setWraps(wanted.wraps); }),
    setting<&Option::indentMethod>(
        [](AceEditorHost& host, const Option& wanted, ColorScheme) { host.setIndentMethod(wanted.indentMethod); }),
    setting<&Option::indentWidth>(
        [](AceEditorHost& host, const Option& wanted, ColorScheme) { host.setTabSize(wanted.indentWidth); }),
    setting<&Option::showsLineNumber>([](AceEditorHost& host, const Option& wanted, ColorScheme) {
        host.setShowsLineNumber(wanted.showsLineNumber);
    }),
    setting<&Option::isReadOnly>(
        [](AceEditorHost& host, const Option& wanted, ColorScheme) { host.setReadOnly(wanted.isReadOnly); }),
};

// Adopts one member at a time into `sent` and records it in the host before its statement goes
// out. With only fontSize changed, from 12 to 14, one entry acts and the rest of the table sends
// nothing.
template <std::size_t count>
void bringInLine(AceEditorHost& host, Option& sent, const Option& wanted, ColorScheme scheme,
    const std::array<OptionSetting, count>& settings)
{
    for (const OptionSetting& setting : settings) {
        if (setting.differs(sent, wanted)) {
            setting.adopt(sent, wanted);
            host.setOption(sent);
            setting.send(host, wanted, scheme);
        }
    }
}

} // namespace

Theme AceStatementPlanner::themeFor(const Option& option, ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? option.darkTheme : option.lightTheme;
}

// Runs again for the page that replaces a lost one, so onView can be called more than once with
// the same view.
void AceStatementPlanner::make(AceEditorHost& host, AceWebView* view, const AceEditorInputs& inputs)
{
    const Option& option = inputs.option;
    host.setOption(option);
    host.setEvents(inputs.events);
    inputs.events.onView(view);
    host.evaluate(QStringLiteral("editor.setOption('indentedSoftWrap', false);"));
    host.evaluate(kCursorListener);
    host.evaluate(QStringLiteral("editor.commands.bindKey('Cmd-,', null);"));
    if (inputs.maximumLength > 0) {
        host.setMaximumLength(inputs.maximumLength);
    }
    host.setText(inputs.content);
    // Follows the text, so that no selection is left over it.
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
    // A working copy of what the host last recorded; bringInLine() moves it towards `wanted`
    // member by member.
    Option sent = host.option();
    host.setEvents(inputs.events);

    bringInLine(host, sent, wanted, inputs.colorScheme, kThemeSettings);
    // Both themes in `sent` are up to date by now, so a switch of scheme picks up a theme that
    // changed while the other scheme was showing.
    if (host.colorScheme() != inputs.colorScheme) {
        host.setColorScheme(inputs.colorScheme);
        host.setTheme(themeFor(sent, inputs.colorScheme));
    }
    bringInLine(host, sent, wanted, inputs.colorScheme, kPageSettings);
    // Compared with the host's value, not tested for being above zero as in make(), so going from
    // 500 to 0 is passed on too and lifts the limit.
    if (host.maximumLength() != inputs.maximumLength) {
        host.setMaximumLength(inputs.maximumLength);
    }
    // Comes after setEvents(), which hands over the caller's own onChangeText; the other way
    // round, edits would go there and not to `writeContent`.
    host.events().onChangeText = std::move(writeContent);
    host.setText(inputs.content);
}

} // namespace brindlet
