#pragma once

#include "foundation/LineBreaks.h"
#include "foundation/LongLineFolding.h"
#include "foundation/MainQueueSteps.h"
#include "tools/framework/TypingHistory.h"
#include "ui-kit/Binding.h"
#include "ui-kit/FoldedTextDocument.h"
#include "ui-kit/FoldedTextEdit.h"

#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>

class QTextDocument;
class QPlainTextEdit;

namespace brindlet {

class IncrementalTextFill;

// Text with attributes: the characters, and runs of character formats over them (colours,
// weights...). Characters outside every run have the view's plain look.
struct AttributedText {
    QString string;
    QList<QTextLayout::FormatRange> ranges;

private:
    void applyRanges(QTextDocument& document) const;

public:
    static AttributedText plain(const QString& string) { return { string, {} }; }
    bool operator==(const AttributedText& other) const { return string == other.string && ranges == other.ranges; }

    // The text as a document holds it: "\n" line breaks, adjacent runs of one format joined,
    // empty formats dropped.
    AttributedText normalized() const;
    static AttributedText from(const QTextDocument& document);
    // The same text with every line break written as `lineBreak`; the runs follow their
    // characters (a run that does not fit the text is dropped).
    AttributedText withLineBreaks(plimsworth::LineBreak lineBreak) const;
    // Fills a document with the text, its line breaks as "\n" (the runs follow them).
    void fill(QTextDocument& document) const;
    // Puts these runs over a document that holds the same characters, dropping its own.
    void restyle(QTextDocument& document) const;
};

// A scrollable text view bound to attributed text: monospaced body-size text on no background,
// with 6 points of inset. Typing (when editable) writes the text and its attributes to the
// binding, with the line break the bound text uses most ("\r\n" text stays "\r\n"); a new value from outside replaces
// the content one main-queue turn after reload(), and an equal value leaves the view (and its selection) untouched.
// A long text goes in over several turns of the main queue (IncrementalTextFill), and new runs
// over the same characters are put on a slice of runsPerTurn at a time, one slice per main-queue
// turn, so that neither a huge text nor a huge highlight (a regex over megabytes) holds the
// window; a newer value or the user's typing stops the slices of an older one. Long lines are shown
// in parts (LongLineFolding), so that no line stalls the layout; runs, typing, undo and Copy work in
// the text itself, never on the parts' breaks.
// Undo and redo (Ctrl+Z, Ctrl+Shift+Z, the context menu) take back and make again what the user
// typed (TypingHistory); runs put on never enter that history.
// The Regex tool's coloured pane uses it (read-only panes of long texts: ColouredTextPane).
class AttributedTextView : public QWidget {
    Q_OBJECT
public:
    AttributedTextView(plimsworth::Binding<AttributedText> attributedText, bool isEditable, QWidget* parent = nullptr);

    static constexpr qsizetype runsPerTurn = 2000;

    // Shows the bound value on the next turn of the main queue, if it differs from the shown one.
    void reload();

    QPlainTextEdit* textView() const { return m_textView; }

    // Whether a long text is still going into the view (over several turns of the main queue).
    bool isFilling() const;
    // Whether the value shown is all in: its text filled and every run put on.
    bool isComplete() const { return !isFilling() && !m_slicing; }
    // The characters and runs the view shows, as the text has them (the parts' breaks left out).
    AttributedText shownText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs coming off and going on over the characters shown, a slice per turn.
    struct Restyling {
        QString string; // the characters, with "\n" line breaks
        QList<QTextLayout::FormatRange> off; // runs taken off (their formats are not read)
        QList<QTextLayout::FormatRange> on; // then runs put on
    };

    void showValue(const AttributedText& bound);
    // Takes back the last step typed, or makes the last one taken back again.
    void undoTyping();
    void redoTyping();
    void replace(qsizetype position, qsizetype length, const QString& with);
    void showContextMenu(const QPoint& position);
    void textDidChange();
    // Carries an edit of the user's into the runs and the typing history, as it happens.
    void textWasEdited(const plimsworth::FoldedTextDocument::TextEdit& edit);
    // The look the document gave the characters an edit put in (their first), without a break's mark.
    QTextCharFormat lookOfAdded(const plimsworth::FoldedTextDocument::TextEdit& edit) const;
    void setRuns(QList<QTextLayout::FormatRange> runs);
    void prepareSpareRuns();
    // Puts on the slices of `restyling` after its first, a slice per turn.
    void startSlices(std::shared_ptr<const Restyling> restyling);
    // Takes off or puts on the slice of `restyling` from `from` (the runs off, then those on);
    // answers where the next begins.
    qsizetype restyleSlice(const Restyling& restyling, qsizetype from);
    // The document's runs as runs of the text.
    QList<QTextLayout::FormatRange> textRanges() const;
    // The document's text and the breaks between its parts, as they stand.
    const plimsworth::LongLineFolding& folding() const;
    // Appends `range` (a run of the text) as `folding` shows it: in pieces between parts' breaks.
    static void appendShown(QList<QTextLayout::FormatRange>& shown, const QTextLayout::FormatRange& range,
        const plimsworth::LongLineFolding& folding);

    plimsworth::Binding<AttributedText> m_attributedText;
    plimsworth::FoldedTextEdit* m_textView = nullptr;
    IncrementalTextFill* m_fill = nullptr;
    // The value shown (or on its way in: filled or put on in slices), or typed since.
    AttributedText m_shown;
    bool m_applying = false;
    // The value's work done a step per turn: taking it in, and putting its runs on in slices.
    plimsworth::MainQueueSteps m_steps;
    // Whether slices of m_shown are still to come.
    bool m_slicing = false;
    // What the user typed.
    TypingHistory m_history;
    // The runs of the value shown, in the positions of its text with "\n" line breaks, moved with
    // every edit typed since (what typing writes back, without reading the whole document).
    QList<QTextLayout::FormatRange> m_runs;
    // Whether typing stopped slices of runs half way: the document may show any mix of runs.
    bool m_runsMixed = false;
    // A copy of many runs, made off the main thread for the next key to move (m_spareRunsFit
    // while it is a copy of m_runs as they are; m_runsVersion counts their changes).
    static constexpr qsizetype spareRunsFrom = 100000;
    QList<QTextLayout::FormatRange> m_spareRuns;
    bool m_spareRunsFit = false;
    bool m_preparingSpareRuns = false;
    quint64 m_runsVersion = 0;
    bool m_replaying = false;
    // The line break of the bound text, given back to what typing writes.
    plimsworth::LineBreak m_lineBreak = plimsworth::LineBreak::lf;
};

} // namespace brindlet
