#include "editors/web/AceEditorHost.h"

#include "foundation/JavaScriptLiteral.h"
#include "foundation/LineBreaks.h"
#include "foundation/Scheduler.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace brindlet {

namespace {

constexpr std::chrono::milliseconds kFocusDelay { 100 };

// Has the page post "aceEditorDidSync" once it has taken `keys` key presses, writing off the
// first `givenUp` as taken. Posted through the same channel as the page's reports, so it arrives
// behind all of them.
QString syncStatement(quint64 keys, quint64 givenUp)
{
    return QStringLiteral("syncAfterKeys(%1, %2)").arg(keys).arg(givenUp);
}

// Every host alive, in the order they were made (main thread only).
std::vector<AceEditorHost*>& liveHosts()
{
    static std::vector<AceEditorHost*> hosts;
    return hosts;
}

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

// The statement that sets the editor's text to `value` (a script expression), told to use
// `lineBreak` (Ace writes every line break of its text as one).
QString setValueFor(std::optional<plimsworth::LineBreak> lineBreak, const QString& value)
{
    const QString setValue = QStringLiteral("editor.getSession().setValue(%1);").arg(value);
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

// Where the page gathers the parts of a long text.
const QString kParts = QStringLiteral("window.hostTextParts");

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
    liveHosts().push_back(this);
}

AceEditorHost::~AceEditorHost()
{
    std::erase(liveHosts(), this);
    // Whoever waits for this page stops waiting: it is gone.
    for (const SyncWaiter& waiter : std::exchange(m_syncWaiters, {})) {
        if (waiter.done) {
            waiter.done();
        }
    }
    for (const std::function<void()>& done : std::exchange(m_syncsAfterWaitingKeys, {})) {
        if (done) {
            done();
        }
    }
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
    enqueue(JavascriptFunction { script, std::move(completion), {} });
}

void AceEditorHost::enqueue(JavascriptFunction function)
{
    if (m_pageLoaded && m_pendingFunctions.isEmpty() && !function.isPartedText()) {
        run(function);
        return;
    }
    m_pendingFunctions.append(std::move(function));
    sendWaiting();
}

void AceEditorHost::sendWaiting()
{
    while (m_pageLoaded && !m_partSteps.isRunning() && !m_pendingFunctions.isEmpty()) {
        if (m_pendingFunctions.first().isPartedText()) {
            // A copy: sending may hand on reports, whose handlers may change the queue.
            const QString text = m_pendingFunctions.first().partedText;
            if (!sendNextPart(text)) {
                m_partSteps.start([this] {
                    // This turn's step is over once it starts: sending goes on as at the start,
                    // and plans the next part's step when a part remains.
                    m_partSteps.cancel();
                    sendWaiting();
                    return false;
                });
                return;
            }
            m_partsSentUpTo = 0;
            m_pendingFunctions.removeFirst();
            continue;
        }
        run(m_pendingFunctions.takeFirst());
    }
}

bool AceEditorHost::sendNextPart(const QString& text)
{
    const qsizetype from = m_partsSentUpTo;
    qsizetype to = std::min(text.size(), from + textPartLength);
    if (to < text.size() && QChar::isHighSurrogate(text.at(to - 1).unicode())) {
        --to; // a surrogate pair stays in one part
    }
    m_partsSentUpTo = to;
    if (from == 0) {
        m_partLineBreaks = {};
    }
    // Each part is counted in its own turn: the whole text is never scanned in one.
    m_partLineBreaks.add(QStringView(text).sliced(from, to - from));
    const QString part = stringLiteral(text.mid(from, to - from));
    if (from == 0) {
        m_transport.runJavaScript(kParts + QStringLiteral(" = [%1];").arg(part), {});
    } else {
        m_transport.runJavaScript(kParts + QStringLiteral(".push(%1);").arg(part), {});
    }
    if (to < text.size()) {
        return false;
    }
    m_transport.runJavaScript(setValueFor(m_partLineBreaks.dominant(), kParts + QStringLiteral(".join('')"))
            + QStringLiteral(" delete ") + kParts + QLatin1Char(';'),
        {});
    return true;
}

void AceEditorHost::dropPartedTexts()
{
    const bool started = m_partsSentUpTo > 0;
    m_pendingFunctions.removeIf([](const JavascriptFunction& function) { return function.isPartedText(); });
    if (!started) {
        return;
    }
    // The parts already in the page are let go; what waited behind them goes on at once.
    m_partsSentUpTo = 0;
    m_partSteps.cancel();
    m_pendingFunctions.prepend(JavascriptFunction { QStringLiteral("delete ") + kParts + QLatin1Char(';'), {}, {} });
    sendWaiting();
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
    if (text == m_currentContent && !m_pageContentUnknown) {
        return;
    }
    m_pageContentUnknown = false;
    storeContent(text);
    dropPartedTexts();
    if (text.size() <= textPartLength) {
        evaluate(setValueStatement(text));
    } else {
        enqueue(JavascriptFunction { {}, {}, text });
    }
    m_transport.textSent();
}

QString AceEditorHost::setValueStatement(const QString& text)
{
    return setValueFor(plimsworth::dominantLineBreak(text), stringLiteral(text));
}

void AceEditorHost::setMaximumLength(qsizetype length)
{
    m_maximumLength = length;
    evaluate(QStringLiteral("limitTextLength(%1);").arg(length));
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
        sendWaiting();
    } else if (name == QLatin1String("aceEditorTextPart")) {
        if (body.isString()) {
            // Gathered into one text as they come: parts kept apart and joined at the end would
            // all be copied, and their memory given back, in the turn of the last.
            m_reportedParts.append(body.toString());
        }
    } else if (name == QLatin1String("aceEditorDidChanged")) {
        if (!body.isString()) {
            m_reportedParts.clear();
            return;
        }
        m_pageContentUnknown = false;
        if (m_reportedParts.isNull()) {
            storeContent(body.toString());
        } else {
            m_reportedParts.append(body.toString());
            storeContent(std::exchange(m_reportedParts, QString()));
        }
        m_pendingText = m_currentContent;
        scheduleDelivery(m_textTiming);
    } else if (name == QLatin1String("aceEditorCursorDidChange")) {
        handleCursor(body);
    } else if (name == QLatin1String("aceEditorTextTooLong")) {
        handleTextTooLong(body);
    } else if (name == QLatin1String("aceEditorDidSync")) {
        // Markers come back in the order they were sent: this one answers the oldest request.
        answerSync(std::nullopt);
    }
}

void AceEditorHost::setKeysWaitingForPage(bool waiting)
{
    m_keysWaitingForPage = waiting;
    if (waiting) {
        return;
    }
    for (std::function<void()>& done : std::exchange(m_syncsAfterWaitingKeys, {})) {
        syncWithPage(std::move(done));
    }
}

void AceEditorHost::syncWithPage(std::function<void()> done)
{
    if (m_keysWaitingForPage) {
        // Typed before the page could take them: asked for once they are on their way to it.
        m_syncsAfterWaitingKeys.append(std::move(done));
        return;
    }
    if (!m_pageLoaded) {
        // A page that never loaded holds nothing the user typed.
        if (done) {
            done();
        }
        return;
    }
    const quint64 request = ++m_lastSyncRequest;
    m_syncWaiters.append({ request, m_keysSent, std::move(done) });
    const std::weak_ptr<int> alive = m_lifetime;
    evaluate(syncStatement(m_keysSent, m_keysGivenUp), [this, alive, request](const ScriptResult& result) {
        // Run: the marker is on its way. Not run: no marker will come.
        if (!alive.expired() && !result.succeeded) {
            answerSync(request);
        }
    });
}

void AceEditorHost::answerSync(std::optional<quint64> request)
{
    const auto found = request ? std::find_if(m_syncWaiters.begin(), m_syncWaiters.end(),
                           [&](const SyncWaiter& waiter) { return waiter.request == *request; })
                               : m_syncWaiters.begin();
    if (found == m_syncWaiters.end()) {
        return;
    }
    const std::function<void()> done = found->done;
    m_syncWaiters.erase(found);
    deliverPendingReports();
    if (done) {
        done();
    }
}

bool AceEditorHost::syncOpenEditors(std::chrono::milliseconds bound)
{
    static bool syncing = false;
    if (syncing) {
        return false; // an outer call is waiting already
    }
    syncing = true;
    QEventLoop loop;
    auto state = std::make_shared<std::pair<std::size_t, bool>>(0, false); // waiting, looping
    const auto answered = [state, &loop] {
        state->first -= 1;
        if (state->first == 0 && state->second) {
            loop.quit();
        }
    };
    // A copy: a host may go away while the others are asked.
    const std::vector<AceEditorHost*> hosts = liveHosts();
    state->first = hosts.size() + 1;
    for (AceEditorHost* host : hosts) {
        if (std::find(liveHosts().begin(), liveHosts().end(), host) != liveHosts().end()) {
            host->syncWithPage(answered);
        } else {
            answered();
        }
    }
    answered(); // the one added above, so that no answer ends the wait before every page was asked
    bool everyPage = true;
    if (state->first > 0) {
        plimsworth::Scheduler& scheduler = plimsworth::Scheduler::main();
        const plimsworth::Scheduler::TimerId deadline = scheduler.schedule(bound, [&loop, &everyPage] {
            everyPage = false;
            loop.quit();
        });
        state->second = true;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        state->second = false;
        scheduler.cancel(deadline);
    }
    if (!everyPage) {
        for (AceEditorHost* host : hosts) {
            if (std::find(liveHosts().begin(), liveHosts().end(), host) != liveHosts().end()) {
                host->giveUpWaitingForKeys();
            }
        }
    }
    // Answers that come after the wait ended find the loop gone: they only count down.
    syncing = false;
    return everyPage;
}

void AceEditorHost::giveUpWaitingForKeys()
{
    // Keys that did not reach the page within the wait are not coming: the next sync tells the
    // page to count them as taken, so that it is not held up by them again.
    for (const SyncWaiter& waiter : std::as_const(m_syncWaiters)) {
        m_keysGivenUp = std::max(m_keysGivenUp, waiter.keys);
    }
}

void AceEditorHost::pageWillReload()
{
    deliverPendingReports();
    m_pageLoaded = false;
    // The new page counts its keys from none.
    m_keysSent = 0;
    m_keysGivenUp = 0;
    m_pendingFunctions.clear();
    m_partsSentUpTo = 0;
    m_partSteps.cancel();
    m_pageContentUnknown = false;
    m_reportedParts.clear();
    // The new page starts empty; the owner sends the text again.
    m_currentContent.clear();
    for (const SyncWaiter& waiter : std::exchange(m_syncWaiters, {})) {
        if (waiter.done) {
            waiter.done();
        }
    }
}

void AceEditorHost::handleTextTooLong(const QJsonValue& body)
{
    const QJsonObject object = body.toObject();
    const std::optional<qint64> length = integerValue(object.value(QLatin1String("length")));
    if (!length) {
        return;
    }
    // What the page did before it refused comes first.
    deliverPendingReports();
    if (object.value(QLatin1String("changed")).toBool()) {
        // The page holds a text it did not send: whatever the owner keeps goes to it again.
        m_pageContentUnknown = true;
    }
    // A copy: the handler may have the owner give the host new events, this one among them.
    const std::function<void(qsizetype)> tooLong = m_events.onTextTooLong;
    tooLong(*length);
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
