#include "editors/native/HighlightingTextStorage.h"

#include "editors/native/Highlighter.h"
#include "foundation/FutureHelpers.h"
#include "ui-kit/FoldedTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace gallimont {

namespace {

// The thread that highlights large texts, one job at a time, with a highlighter of its own made
// there on first use. A plain thread, without an event loop: the script engine ties its timers
// to the glib context of the thread that runs it, and a Qt event loop there would dispatch them
// where the engine does not expect it. Thread and highlighter live until the process ends.
class BackgroundQueue {
public:
    static BackgroundQueue& shared()
    {
        static auto* queue = new BackgroundQueue();
        return *queue;
    }

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    BackgroundQueue()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
};

// The text as the highlighter reads it: without the content of lines longer than
// `longestColouredLine`, each gap remembered so that runs go back where they belong.
struct ColouredText {
    struct Gap {
        qsizetype at; // position in `text`
        qsizetype leftOutBefore; // units left out here and at every gap before
    };
    QString text;
    QList<Gap> gaps; // ascending

    static ColouredText from(const QString& text)
    {
        ColouredText coloured;
        qsizetype lineStart = 0;
        qsizetype copied = 0;
        while (lineStart <= text.size()) {
            qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
            if (lineEnd < 0) {
                lineEnd = text.size();
            }
            if (lineEnd - lineStart > HighlightingTextStorage::longestColouredLine) {
                coloured.text += QStringView(text).sliced(copied, lineStart - copied);
                const qsizetype before = coloured.gaps.isEmpty() ? 0 : coloured.gaps.last().leftOutBefore;
                coloured.gaps.append({ coloured.text.size(), before + lineEnd - lineStart });
                copied = lineEnd;
            }
            lineStart = lineEnd + 1;
        }
        if (coloured.gaps.isEmpty()) {
            coloured.text = text;
        } else {
            coloured.text += QStringView(text).sliced(copied);
        }
        return coloured;
    }

    // Runs over `text` as runs over the whole text: a run that reaches a gap spans it.
    QList<HighlightSpan> placed(QList<HighlightSpan> spans) const
    {
        if (gaps.isEmpty()) {
            return spans;
        }
        // Past every gap at or before a start (before an end), the units left out there.
        const auto place = [this](qsizetype position, bool isEnd) {
            const auto after = isEnd ? std::lower_bound(gaps.cbegin(), gaps.cend(), position,
                                   [](const Gap& gap, qsizetype value) { return gap.at < value; })
                                     : std::upper_bound(gaps.cbegin(), gaps.cend(), position,
                                         [](qsizetype value, const Gap& gap) { return value < gap.at; });
            return after == gaps.cbegin() ? position : position + std::prev(after)->leftOutBefore;
        };
        for (HighlightSpan& span : spans) {
            const qsizetype start = place(span.start, false);
            span.length = place(span.end(), true) - start;
            span.start = start;
        }
        return spans;
    }
};

QList<HighlightSpan> highlightOnWorker(const ColouredText& coloured, const QString& language)
{
    static Highlighter* highlighter = Highlighter::create().release();
    if (!highlighter || coloured.text.isEmpty()) {
        return {};
    }
    return coloured.placed(highlighter->highlight(coloured.text, language));
}

// The first run that ends after `position`.
QList<HighlightSpan>::const_iterator firstRunEndingAfter(const QList<HighlightSpan>& spans, qsizetype position)
{
    return std::upper_bound(spans.cbegin(), spans.cend(), position,
        [](qsizetype value, const HighlightSpan& span) { return value < span.end(); });
}

// A digest of the runs over [start, end), relative to `start`: equal runs, equal digest.
int blockDigest(const QList<HighlightSpan>& spans, qsizetype start, qsizetype end)
{
    size_t digest = 17;
    for (auto span = firstRunEndingAfter(spans, start); span != spans.cend() && span->start < end; ++span) {
        const qsizetype from = std::max(span->start, start);
        const qsizetype to = std::min(span->end(), end);
        digest = qHashMulti(digest, from - start, to - from, span->scope);
    }
    return int(digest & 0x3fffffff);
}

} // namespace

HighlightingTextStorage::HighlightingTextStorage(
    Highlighter* highlighter, QTextDocument* document, const plimsworth::FoldedTextDocument* folded)
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr))
    , m_highlighter(highlighter)
    , m_folded(folded)
{
    // Connected before the base class's own handler, so the runs have moved with the text
    // before the edited blocks are drawn again.
    connect(document, &QTextDocument::contentsChange, this, &HighlightingTextStorage::documentDidChange);
    m_lastRevision = document->revision();
    setDocument(document);
}

HighlightingTextStorage::~HighlightingTextStorage()
{
    // The base class clears the colours as it lets go of the document: that is no edit to see.
    if (document()) {
        disconnect(document(), nullptr, this, nullptr);
    }
}

QString HighlightingTextStorage::plainText(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString HighlightingTextStorage::text() const
{
    return m_folded ? m_folded->text() : plainText(*document());
}

QList<HighlightSpan> HighlightingTextStorage::inDocument(QList<HighlightSpan> spans) const
{
    if (m_folded && m_folded->isFolded()) {
        for (HighlightSpan& span : spans) {
            const qsizetype start = m_folded->documentPosition(span.start);
            span.length = m_folded->documentPosition(span.end()) - start;
            span.start = start;
        }
    }
    return spans;
}

void HighlightingTextStorage::setLanguage(const std::optional<QString>& language)
{
    if (language == m_language) {
        return;
    }
    m_language = language;
    m_debouncer.cancel();
    m_requestedRevision = -1;
    if (!m_language || !m_highlighter) {
        apply({});
        return;
    }
    if (document() && document()->characterCount() - 1 > immediateLimit) {
        highlightInBackground();
    } else {
        highlightText(true);
    }
}

void HighlightingTextStorage::themeDidChange()
{
    rehighlight();
}

void HighlightingTextStorage::documentDidChange(int position, int removed, int added)
{
    QTextDocument* doc = document();
    if (!doc || doc->revision() == m_lastRevision) {
        return; // formats only (the base class's own redraw)
    }
    m_lastRevision = doc->revision();
    const qsizetype length = doc->characterCount() - 1;
    const qsizetype delta = qsizetype(added) - removed;
    const qsizetype editEnd = qsizetype(position) + removed;
    // Move the runs along with the text.
    QList<HighlightSpan> moved;
    moved.reserve(m_spans.size());
    for (const HighlightSpan& span : std::as_const(m_spans)) {
        if (span.end() <= position) {
            moved.append(span);
        } else if (span.start >= editEnd && !(removed == 0 && span.start == position)) {
            moved.append(HighlightSpan { span.start + delta, span.length, span.scope });
        } else if (removed == 0 && span.start < position) {
            moved.append(HighlightSpan { span.start, span.length + added, span.scope }); // typed inside
        } else {
            if (span.start < position) {
                moved.append(HighlightSpan { span.start, position - span.start, span.scope });
            }
            if (span.end() > editEnd) {
                moved.append(HighlightSpan { editEnd + delta, span.end() - editEnd, span.scope });
            }
        }
    }
    moved.erase(std::remove_if(moved.begin(), moved.end(),
                    [length](const HighlightSpan& span) { return span.length <= 0 || span.end() > length; }),
        moved.end());
    m_spans = std::move(moved);
    if (!m_language || !m_highlighter) {
        return;
    }
    if (length <= immediateLimit) {
        m_debouncer.cancel();
        highlightText(false);
    } else if (position == 0 && added >= length) {
        highlightInBackground(); // a whole new text: no reason to wait
    } else {
        m_debouncer.schedule([this] { highlightInBackground(); });
    }
}

void HighlightingTextStorage::highlightText(bool redraw)
{
    const ColouredText coloured = ColouredText::from(text());
    QList<HighlightSpan> spans = inDocument(coloured.placed(m_highlighter->highlight(coloured.text, *m_language)));
    m_requestedRevision = -1;
    if (redraw) {
        apply(std::move(spans));
    } else {
        // Inside an edit: the base class redraws the edited blocks next, and goes on through
        // every following block whose runs changed.
        m_spans = std::move(spans);
        emit didHighlight();
    }
}

void HighlightingTextStorage::highlightInBackground()
{
    m_debouncer.cancel();
    const int revision = document()->revision();
    m_requestedRevision = revision;
    const QString language = *m_language;
    plimsworth::runThenOnLaterTurn([](std::function<void()> job) { BackgroundQueue::shared().post(std::move(job)); },
        this, [text = text(), language] { return highlightOnWorker(ColouredText::from(text), language); },
        [this, revision, language](QList<HighlightSpan> spans) {
            if (m_requestedRevision != revision) {
                return; // a newer request is on its way
            }
            m_requestedRevision = -1;
            if (document() && document()->revision() == revision && m_language == language) {
                apply(inDocument(std::move(spans)));
            }
        });
}

void HighlightingTextStorage::apply(QList<HighlightSpan> spans)
{
    m_spans = std::move(spans);
    QTextDocument* doc = document();
    if (doc) {
        // One edit block: the layout hears of every recoloured block at once, not block by block.
        QTextCursor group(doc);
        group.beginEditBlock();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const int expected = blockDigest(m_spans, block.position(), block.position() + block.length() - 1);
            if (block.userState() != expected) {
                rehighlightBlock(block); // goes on by itself while the next blocks change too
            }
        }
        group.endEditBlock();
    }
    emit didHighlight();
}

void HighlightingTextStorage::highlightBlock(const QString& text)
{
    const qsizetype start = currentBlock().position();
    const qsizetype end = start + text.size();
    HighlightTheme* theme = m_highlighter ? m_highlighter->theme() : nullptr;
    if (theme && m_language) {
        for (auto span = firstRunEndingAfter(m_spans, start); span != m_spans.cend() && span->start < end; ++span) {
            const qsizetype from = std::max(span->start, start);
            const qsizetype to = std::min(span->end(), end);
            setFormat(int(from - start), int(to - from), theme->format(span->scope, *m_language));
        }
    }
    setCurrentBlockState(blockDigest(m_spans, start, end));
}

} // namespace gallimont
