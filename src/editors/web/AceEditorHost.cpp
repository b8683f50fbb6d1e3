#include "editors/web/AceEditorHost.h"

#include "foundation/JavaScriptLiteral.h"
#include "foundation/LineBreaks.h"
#include "foundation/Scheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <chrono>
#include <cmath>

namespace brindlet {

namespace {

constexpr std::chrono::milliseconds kFocusDelay { 100 };

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A JSON number that is a whole number (integers only; 1.5 and true are not).
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (std::trunc(number) != number || std::abs(number) > 9007199254740992.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

// Runs `script` in the page's global scope and reports {ok, value} or {ok: false, error}.
QString guarded(const QString& script)
{
    return QStringLiteral("(function(){try{return{ok:true,value:(0,eval)(%1)};}"
                          "catch(e){return{ok:false,error:String(e)};}})()")
        .arg(AceEditorHost::stringLiteral(script));
}

ScriptResult resultOf(const QVariant& guardedValue)
{
    const QVariantMap map = guardedValue.toMap();
    if (!map.contains(QStringLiteral("ok"))) {
        return { false, {}, QStringLiteral("the page gave no result") };
    }
    if (map.value(QStringLiteral("ok")).toBool()) {
        return { true, map.value(QStringLiteral("value")), {} };
    }
    return { false, {}, map.value(QStringLiteral("error")).toString() };
}

} // namespace

AceEditorHost::AceEditorHost(AceScriptTransport& transport)
    : m_transport(transport)
{
}

AceEditorHost::~AceEditorHost()
{
    for (const ReportTiming* timing : { &m_textTiming, &m_cursorTiming }) {
        if (timing->timer) {
            plimsworth::Scheduler::main().cancel(*timing->timer);
        }
    }
}

QString AceEditorHost::stringLiteral(const QString& text)
{
    return plimsworth::javaScriptStringLiteral(text);
}

void AceEditorHost::evaluate(const QString& script, ScriptCompletion completion)
{
    // What the page did before this statement reaches the handlers before it runs.
    deliverPendingReports();
    JavascriptFunction function { script, std::move(completion) };
    if (m_pageLoaded) {
        run(function);
    } else {
        m_pendingFunctions.append(std::move(function));
    }
}

void AceEditorHost::run(const JavascriptFunction& function)
{
    if (!function.callback) {
        m_transport.runJavaScript(function.functionString, {});
        return;
    }
    m_transport.runJavaScript(guarded(function.functionString),
        [callback = function.callback](const QVariant& value) { callback(resultOf(value)); });
}

void AceEditorHost::flush()
{
    const QList<JavascriptFunction> pending = std::exchange(m_pendingFunctions, {});
    for (const JavascriptFunction& function : pending) {
        run(function);
    }
}

void AceEditorHost::storeContent(const QString& text)
{
    m_currentContent = text;
    if (m_contentListener) {
        m_contentListener(text);
    }
}

void AceEditorHost::setText(const QString& newText)
{
    // A copy: handing on a held-back report may change what the caller's reference shows.
    const QString text = newText;
    deliverPendingReports();
    if (text == m_currentContent) {
        return;
    }
    storeContent(text);
    evaluate(setValueStatement(text));
}

QString AceEditorHost::setValueStatement(const QString& text)
{
    const QString setValue = QStringLiteral("editor.getSession().setValue(%1);").arg(stringLiteral(text));
    const std::optional<plimsworth::LineBreak> lineBreak = plimsworth::dominantLineBreak(text);
    if (!lineBreak) {
        // Without any line break Ace keeps choosing by itself (a text pasted into the empty
        // editor keeps its breaks).
        return QStringLiteral("editor.getSession().setNewLineMode('auto'); ") + setValue;
    }
    switch (*lineBreak) {
    case plimsworth::LineBreak::crlf:
        return QStringLiteral("editor.getSession().setNewLineMode('windows'); ") + setValue;
    case plimsworth::LineBreak::cr:
        // Ace names no mode for "\r": its automatic mode takes the break it is given.
        return QStringLiteral("editor.getSession().setNewLineMode('auto'); ") + setValue
            + QStringLiteral(" editor.getSession().getDocument().$autoNewLine = '\\r';");
    case plimsworth::LineBreak::lf:
        break;
    }
    return QStringLiteral("editor.getSession().setNewLineMode('unix'); ") + setValue;
}

void AceEditorHost::insert(const QString& text)
{
    evaluate(QStringLiteral("editor.session.insert(editor.getCursorPosition(), %1);").arg(stringLiteral(text)));
}

void AceEditorHost::setWraps(bool wraps)
{
    evaluate(QStringLiteral("editor.setOption('wrap', %1);").arg(boolText(wraps)));
}

void AceEditorHost::setShowsLineNumber(bool shows)
{
    evaluate(QStringLiteral("editor.renderer.setShowGutter(%1);").arg(boolText(shows)));
}

void AceEditorHost::setReadOnly(bool readOnly)
{
    evaluate(QStringLiteral("editor.setReadOnly(%1);").arg(boolText(readOnly)));
}

void AceEditorHost::setFontSize(qint64 size)
{
    evaluate(QStringLiteral("editor.setFontSize(%1);").arg(size));
}

void AceEditorHost::setIndentMethod(IndentMethod method)
{
    evaluate(
        QStringLiteral("editor.session.setOption('useSoftTabs', %1);").arg(boolText(method == IndentMethod::space)));
}

void AceEditorHost::setTabSize(qint64 size)
{
    evaluate(QStringLiteral("editor.session.setOption('tabSize', %1);").arg(size));
}

void AceEditorHost::setTheme(Theme theme)
{
    const std::weak_ptr<int> alive = m_lifetime;
    evaluate(
        QStringLiteral("editor.setTheme('ace/theme/%1');").arg(theme.rawValue()), [this, alive](const ScriptResult&) {
            if (alive.expired()) {
                return;
            }
            plimsworth::Scheduler::main().schedule(kFocusDelay, [this, alive] {
                // A host destroyed in the meantime has no page left to focus.
                if (alive.expired()) {
                    return;
                }
                m_events.onLoad();
                evaluate(QStringLiteral("editor.focus()"));
            });
        });
}

void AceEditorHost::handleMessage(const QString& name, const QJsonValue& body)
{
    if (name == QLatin1String("aceEditorDidReady")) {
        m_pageLoaded = true;
        flush();
    } else if (name == QLatin1String("aceEditorDidChanged")) {
        if (!body.isString()) {
            return;
        }
        storeContent(body.toString());
        m_pendingText = m_currentContent;
        scheduleDelivery(m_textTiming);
    } else if (name == QLatin1String("aceEditorCursorDidChange")) {
        handleCursor(body);
    }
}

void AceEditorHost::handleCursor(const QJsonValue& body)
{
    // Decoded here, on the main thread, so reports reach the caller in the order they came.
    if (!body.isString()) {
        return;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return;
    }
    const QJsonObject object = document.object();
    const std::optional<qint64> row = integerValue(object.value(QLatin1String("row")));
    const std::optional<qint64> column = integerValue(object.value(QLatin1String("column")));
    if (!row || !column) {
        return;
    }
    m_pendingCursor = Cursor { *row + 1, *column + 1 };
    scheduleDelivery(m_cursorTiming);
}

void AceEditorHost::scheduleDelivery(ReportTiming& timing)
{
    const auto deliver = [this, &timing] {
        if (&timing == &m_textTiming) {
            deliverText();
        } else {
            deliverCursor();
        }
    };
    if (timing.timer) {
        return; // the hand-over already planned takes the newest report
    }
    plimsworth::Scheduler& scheduler = plimsworth::Scheduler::main();
    const plimsworth::Scheduler::Duration now = scheduler.now();
    if (!timing.last || now - *timing.last >= reportInterval) {
        deliver();
        return;
    }
    const std::weak_ptr<int> alive = m_lifetime;
    timing.timer = scheduler.schedule(*timing.last + reportInterval - now, [alive, &timing, deliver] {
        if (alive.expired()) {
            return;
        }
        timing.timer.reset();
        deliver();
    });
}

void AceEditorHost::deliverText()
{
    if (m_textTiming.timer) {
        plimsworth::Scheduler::main().cancel(*m_textTiming.timer);
        m_textTiming.timer.reset();
    }
    if (!m_pendingText) {
        return;
    }
    m_textTiming.last = plimsworth::Scheduler::main().now();
    // Taken out first: the handler may send statements, which deliver again.
    const QString text = *std::exchange(m_pendingText, std::nullopt);
    m_events.onChangeText(text);
}

void AceEditorHost::deliverCursor()
{
    if (m_cursorTiming.timer) {
        plimsworth::Scheduler::main().cancel(*m_cursorTiming.timer);
        m_cursorTiming.timer.reset();
    }
    if (!m_pendingCursor) {
        return;
    }
    m_cursorTiming.last = plimsworth::Scheduler::main().now();
    const Cursor cursor = *std::exchange(m_pendingCursor, std::nullopt);
    m_events.onChangeCursor(cursor);
}

void AceEditorHost::deliverPendingReports()
{
    deliverText();
    deliverCursor();
}

} // namespace brindlet
