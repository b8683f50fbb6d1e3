/*
 * Builds the info page and keeps it in step with its snippet in both directions: note edits go
 * into the snippet at once, and context changes come back through snippetChanged(), which
 * refreshes the title and the note. Both directions compare before writing, so an edit does not
 * echo back and forth. Counting runs apart from this, on show events and after the snippet object
 * is replaced.
 */
#include "editing/SnippetInfoView.h"

#include "foundation/FutureHelpers.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "settings/SectionView.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "tools/text/CountRowsView.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace brindlet {

SnippetInfoView::SnippetInfoView(plimsworth::ObjectRef<Snippet> snippet, QWidget* parent)
    : QWidget(parent)
    , m_snippet(std::move(snippet))
{
    m_summary = new CountRowsView(CountRowsView::summaryRows(), true);
    m_summary->setResult(m_result);
    auto* summary = new SectionView(QStringLiteral("Summary"), std::nullopt, std::nullopt, m_summary);

    m_note = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_note);
    m_note->setFixedHeight(noteHeight);
    // Filled before textChanged is connected, so opening the page does not store an empty note in
    // a snippet that has none.
    m_note->setPlainText(m_snippet ? m_snippet->note().value_or(QString()) : QString());
    auto* note = new SectionView(QStringLiteral("Note"), std::nullopt, std::nullopt, m_note);

    auto* column = View::scrollingColumn(this);
    column->addWidget(summary);
    column->addWidget(note);
    column->addStretch(1);

    setWindowTitle(navigationTitle());

    // Every edit writes the whole text, an empty one included: once edited, a note is never
    // absent again.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        // The setPlainText() in snippetChanged() lands here too; the comparison keeps a note that
        // just arrived from being written back.
        if (m_snippet && m_snippet->note().value_or(QString()) != m_note->toPlainText()) {
            m_snippet->setNote(m_note->toPlainText());
        } else if (m_snippet && !m_snippet->note()) {
            m_snippet->setNote(QString());
        }
    });
    watchContext();
    Database::shared().observeObjectReplacements(this, [this] { lookUpSnippet(); });
}

// Takes the context from m_snippet, so it has to run again whenever m_snippet is replaced.
// Dropping the old connection first leaves a single subscription.
void SnippetInfoView::watchContext()
{
    disconnect(m_contextConnection);
    if (m_snippet && m_snippet->managedObjectContext()) {
        m_contextConnection = connect(m_snippet->managedObjectContext(),
            &plimsworth::ManagedObjectContext::objectsDidChange, this, [this](const plimsworth::ObjectChanges& changes) {
                if (changes.touches(m_snippet->plimsworth::ManagedObject::entity())) {
                    snippetChanged();
                }
            });
    }
}

void SnippetInfoView::lookUpSnippet()
{
    // A snippet gone from the new store takes this page with it (its route goes); until then
    // the page stays as it is.
    const plimsworth::ObjectRef<Snippet> current = Database::shared().current(m_snippet);
    if (!current || current == m_snippet) {
        return;
    }
    m_snippet = current;
    watchContext();
    snippetChanged();
    count();
}

QString SnippetInfoView::navigationTitle() const
{
    return m_snippet ? m_snippet->title().value_or(QString()) : QString();
}

QFuture<void> SnippetInfoView::count()
{
    QString text;
    if (m_snippet) {
        if (const auto detail = m_snippet->detail()) {
            text = detail->text().value_or(QString());
        }
    }
    const std::uint64_t request = ++m_latestCount;
    return plimsworth::thenOnLaterTurn(WordCounter().count(text), this, [this, request](WordCounter::Result result) {
        // Calls can overlap, and only the latest may show its result: if request 1 ends after
        // request 2 has begun, 1 != 2 and its counts are dropped.
        if (request != m_latestCount) {
            return; // a later showing counts again
        }
        m_result = result;
        m_summary->setResult(m_result);
    });
}

void SnippetInfoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    count();
}

// Needs a non-null m_snippet: the context connection is made only for one, and lookUpSnippet()
// assigns one before calling.
void SnippetInfoView::snippetChanged()
{
    const QString title = navigationTitle();
    if (title != windowTitle()) {
        setWindowTitle(title);
        emit navigationTitleChanged(title);
    }
    const QString note = m_snippet->note().value_or(QString());
    // setPlainText() resets the caret and the undo history, so it is skipped while the texts
    // match, as they do after the user's own keystroke.
    if (note != m_note->toPlainText()) {
        m_note->setPlainText(note);
    }
}

} // namespace brindlet
