#pragma once

#include "editors/web/EditorColorScheme.h"
#include "editors/web/Events.h"
#include "editors/web/Option.h"
#include "editors/web/Theme.h"
#include "foundation/LineBreaks.h"
#include "foundation/MainQueueSteps.h"
#include "foundation/Scheduler.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brindlet {

// How the host reaches the page: runs one script and hands back its value (an invalid QVariant
// for undefined). `done` may be empty. The editor page in the application, a fake in tests.
class AceScriptTransport {
public:
    virtual ~AceScriptTransport() = default;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // A new text is on its way to the page (the statements that replace its text have been run or
    // queued): a key typed before the page has it would go into the text it replaces.
    virtual void textSent() { }
};

// The outcome of a script sent with a completion.
struct ScriptResult {
    bool succeeded = false;
    QVariant value; // the script's value when it succeeded (invalid for undefined)
    QString error; // the thrown error's text when it failed
};
using ScriptCompletion = std::function<void(const ScriptResult&)>;

// One script waiting for the page, or a text too long for one statement, which goes to the page in
// parts (then functionString is empty).
struct JavascriptFunction {
    QString functionString;
    ScriptCompletion callback;
    QString partedText;

    bool isPartedText() const { return !partedText.isEmpty(); }
};

// The logic of the code editor host, without a display: it drives the page's global `editor`
// only by script statements and learns about the page only through its messages: the page's own
// three, and "aceEditorDidSync", the marker syncWithPage has the page post.
// Statements sent before the page posts "aceEditorDidReady" wait, in order, and run right after.
// Text reports, and caret reports, each reach the handlers at most once per reportInterval: when the page
// reports faster than that (fast typing), only the newest text and the newest caret are handed
// on, so the handlers never fall behind the keys. A report held back is handed on before any
// statement goes to the page, so the handlers see the page's changes in the order they happened.
// A text longer than textPartLength goes to the page in parts, one a step of the main-queue line
// (plimsworth::MainQueueSteps; what is sent after it waits its turn), so no turn escapes or hands
// over megabytes; a newer text overtakes one not yet all sent.
// With a maximum length set, the page itself refuses a paste or an edit that would make its text
// longer (it sends a short note, never the text): Events::onTextTooLong is told the length.
// The page reports a long text in parts, one message each ("aceEditorTextPart", the last part in
// "aceEditorDidChanged"), so no turn decodes megabytes.
// AceWebView owns one and feeds it the page's messages; embedding views use it through
// AceWebView::host():
//
//     host.setText(formatted);            // replaces the whole text (nothing sent when unchanged)
//     host.insert(QStringLiteral("{{name:text}}"));   // at the caret
//     host.setTheme(Theme::monokai);      // Events::onLoad follows 0.1 s after it ran
//     host.evaluate(QStringLiteral("editor.getValue()"), [](const ScriptResult& result) { ... });
//
// Main thread only.
class AceEditorHost {
public:
    explicit AceEditorHost(AceScriptTransport& transport);
    ~AceEditorHost();
    AceEditorHost(const AceEditorHost&) = delete;
    AceEditorHost& operator=(const AceEditorHost&) = delete;

    // Sends one statement now, or queues it until the page is ready. With a completion, the
    // statement's outcome (value or thrown error) is handed to it.
    void evaluate(const QString& script, ScriptCompletion completion = {});

    // Replaces the page's text, unless `text` is what the page is known to hold.
    void setText(const QString& text);
    // Inserts `text` at the caret. The page reports the new whole text.
    void insert(const QString& text);
    void setWraps(bool wraps);
    void setShowsLineNumber(bool shows);
    void setReadOnly(bool readOnly);
    void setFontSize(qint64 size);
    void setIndentMethod(IndentMethod method);
    void setTabSize(qint64 size);
    // The longest text the page takes from the user (0: no limit). The page refuses a paste that
    // would make its text longer (its text stays), and reports an edit that made it longer without
    // its text (the owner sends the text it keeps again: the next setText is sent whatever it is).
    void setMaximumLength(qsizetype length);
    qsizetype maximumLength() const { return m_maximumLength; }
    // Applies the theme; 0.1 s after the statement ran (whatever its outcome) it calls
    // Events::onLoad and gives the editor the focus.
    void setTheme(Theme theme);

    // A message posted by the page. Unknown names and malformed bodies are ignored.
    void handleMessage(const QString& name, const QJsonValue& body);

    // The shortest time between two hand-overs of text or caret reports.
    static constexpr std::chrono::milliseconds reportInterval { 30 };
    // Hands the text and caret reports held back to the handlers now (text first).
    void deliverPendingReports();
    bool hasPendingReports() const { return m_pendingText.has_value() || m_pendingCursor.has_value(); }

    // A key press went to the page's view. Keys travel to the page apart from statements, and a
    // statement can reach the page before keys sent ahead of it: the page counts the keys it
    // has taken, and syncWithPage waits until it has taken this many. Keys sent before the page
    // reported its readiness are not counted (the page may not have been there to count them).
    void keySent()
    {
        if (m_pageLoaded) {
            ++m_keysSent;
        }
    }
    quint64 keysSent() const { return m_keysSent; }
    // Keys typed before the page could take them wait in the view (ForwardedKeys) until it can,
    // and are sent (and counted) then: a sync asked while they wait waits for them, and asks the
    // page once they are sent.
    void setKeysWaitingForPage(bool waiting);
    bool keysWaitingForPage() const { return m_keysWaitingForPage; }

    // Makes sure every key sent to the page has been taken and every text report the page has
    // posted has reached the handlers: a marker goes to the page and comes back through the
    // page's message channel, once the page has taken every key sent so far, behind every report
    // posted before it; the reports held back are then handed on and `done` runs. `done` runs at
    // once when no page is loaded, and as soon as the page is known to be unable to answer.
    void syncWithPage(std::function<void()> done);
    // Brings every editor open in the process up to date with its page (syncWithPage on each),
    // waiting with the event loop turning (user input held back) until all have answered or
    // `bound` has passed on the main scheduler. Orderly ends and losing the focus call it before
    // they save, so the last keys typed are in the store. Returns whether every page answered.
    // Keys a page had not taken when the bound passed are written off: the next sync does not
    // wait for them again.
    static bool syncOpenEditors(std::chrono::milliseconds bound = std::chrono::seconds(2));

    // The page's renderer is gone and the page loads again: what it reported reaches the
    // handlers, then the host forgets the page (statements wait for its next "aceEditorDidReady",
    // the text is sent again) and the owner configures it anew.
    void pageWillReload();

    // What the page has been sent, kept by the editor view (the operations above leave them).
    const Option& option() const { return m_option; }
    void setOption(const Option& option) { m_option = option; }
    ColorScheme colorScheme() const { return m_colorScheme; }
    void setColorScheme(ColorScheme scheme) { m_colorScheme = scheme; }
    const Events& events() const { return m_events; }
    Events& events() { return m_events; }
    void setEvents(const Events& events) { m_events = events; }

    // The text the page is known to hold: the last one sent by setText or reported by the page.
    const QString& currentContent() const { return m_currentContent; }
    bool pageLoaded() const { return m_pageLoaded; }
    const QList<JavascriptFunction>& pendingFunctions() const { return m_pendingFunctions; }

    // Called whenever currentContent changes (the read-only fallback shows it).
    void setContentListener(std::function<void(const QString&)> listener) { m_contentListener = std::move(listener); }

    // `text` as a JavaScript string literal that evaluates to exactly `text`: quotes,
    // backslashes, line breaks (CR kept apart from LF), U+2028/U+2029 and unpaired surrogates
    // are escaped; template-literal syntax ("`", "${") has no meaning inside it.
    static QString stringLiteral(const QString& text);
    // The statement that puts `text` into the page. Ace writes every line break of its text as
    // one; it is told to use the one `text` uses most, so a "\r\n" text stays "\r\n" when it
    // is edited (a text that mixes breaks comes back with that one throughout).
    static QString setValueStatement(const QString& text);
    // Texts up to this long go to the page in one statement; longer ones in parts of this length.
    static constexpr qsizetype textPartLength = 256 * 1024;

private:
    void run(const JavascriptFunction& function);
    void enqueue(JavascriptFunction function);
    // Runs what waits for the page, in order, while it can: a parted text sends one part and lets
    // the rest wait for its next step on the main queue.
    void sendWaiting();
    // Sends the next part of `text`; whether that was the last (the page then holds the text).
    bool sendNextPart(const QString& text);
    // Texts waiting to be sent in parts are overtaken by a newer one.
    void dropPartedTexts();
    void handleCursor(const QJsonValue& body);
    void handleTextTooLong(const QJsonValue& body);
    void storeContent(const QString& text);
    // When a kind of report (text or caret) was last handed on, and the hand-over planned.
    struct ReportTiming {
        std::optional<plimsworth::Scheduler::TimerId> timer;
        std::optional<plimsworth::Scheduler::Duration> last;
    };
    void scheduleDelivery(ReportTiming& timing);
    void deliverText();
    void deliverCursor();
    void answerSync(std::optional<quint64> request);
    void giveUpWaitingForKeys();

    AceScriptTransport& m_transport;
    Option m_option;
    Events m_events;
    ColorScheme m_colorScheme = ColorScheme::dark;
    QString m_currentContent;
    bool m_pageLoaded = false;
    // The page may hold a text other than m_currentContent (an edit it refused): the next text is sent.
    bool m_pageContentUnknown = false;
    qsizetype m_maximumLength = 0;
    // Statements waiting for the page to be ready, or behind a text being sent in parts.
    QList<JavascriptFunction> m_pendingFunctions;
    qsizetype m_partsSentUpTo = 0; // of the parted text first in m_pendingFunctions
    plimsworth::LineBreakTally m_partLineBreaks; // of its parts sent
    // The next part's turn, while one is planned; cancelled when the parts are no longer wanted.
    plimsworth::MainQueueSteps m_partSteps;
    std::function<void(const QString&)> m_contentListener;
    std::optional<QString> m_pendingText;
    // The parts of a long text the page is reporting, before its last (in "aceEditorDidChanged"),
    // one after the other; null while none came.
    QString m_reportedParts;
    std::optional<Cursor> m_pendingCursor;
    ReportTiming m_textTiming;
    ReportTiming m_cursorTiming;
    // syncWithPage requests whose marker has not come back, oldest first.
    struct SyncWaiter {
        quint64 request;
        quint64 keys; // the keys sent when it was asked
        std::function<void()> done;
    };
    QList<SyncWaiter> m_syncWaiters;
    quint64 m_lastSyncRequest = 0;
    // The key presses sent to the page, and how many of them the page is to count as taken
    // whatever it saw (a wait for them was given up).
    quint64 m_keysSent = 0;
    quint64 m_keysGivenUp = 0;
    bool m_keysWaitingForPage = false;
    QList<std::function<void()>> m_syncsAfterWaitingKeys; // asked while keys waited for the page
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace brindlet
