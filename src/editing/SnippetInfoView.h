#pragma once

#include "foundation/objects/ManagedObject.h"
#include "tools/text/WordCounter.h"

#include <QFuture>
#include <QWidget>

#include <cstdint>

class QPlainTextEdit;

namespace brindlet {

class CountRowsView;
class Snippet;

// The info page of one snippet or fragment: a "Summary" of counts over its body text, worked
// out off the main thread each time the page is shown (zeros until then), and its "Note",
// edited in place. The page's title (windowTitle()) is the snippet's title, or empty.
//
//     auto* info = new SnippetInfoView(snippet, parent);   // counts when first shown
class SnippetInfoView : public QWidget {
    Q_OBJECT
public:
    explicit SnippetInfoView(plimsworth::ObjectRef<Snippet> snippet, QWidget* parent = nullptr);

    const plimsworth::ObjectRef<Snippet>& snippet() const { return m_snippet; }
    const WordCounter::Result& result() const { return m_result; }
    // The snippet's title, or the empty text.
    QString navigationTitle() const;

    CountRowsView* summary() const { return m_summary; }
    QPlainTextEdit* noteEditor() const { return m_note; }

    // The note editor's height (points).
    static constexpr int noteHeight = 150;

    // Counts the body text now; the future ends once the summary shows the result.
    QFuture<void> count();

signals:
    void navigationTitleChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void snippetChanged();
    void watchContext();
    // After a new store container or a restored backup: the snippet is looked up again by id,
    // so the note is written into the object that is stored.
    void lookUpSnippet();

    plimsworth::ObjectRef<Snippet> m_snippet;
    WordCounter::Result m_result;
    std::uint64_t m_latestCount = 0;
    CountRowsView* m_summary = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QMetaObject::Connection m_contextConnection;
};

} // namespace brindlet
