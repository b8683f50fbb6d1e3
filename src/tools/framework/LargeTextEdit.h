#pragma once

#include "tools/framework/IncrementalTextFill.h"
#include "ui-kit/FoldedTextEdit.h"

#include <QString>

class QLabel;

namespace plimsworth {
class LongLineFolding;
}

namespace brindlet {

// A plain text pane for texts of any size: it shows long lines in parts (LongLineFolding), so no
// line stalls its layout, and a text longer than `shownLimit` only in its first `shownLimit`
// units, read-only (isShowingPart(), notice()). A long text is cut into parts on a background
// thread, then goes in over several turns of the main queue (IncrementalTextFill; isFilling()),
// read-only until it is all in. What is copied from a
// selection and what typing writes (edited()) are the text's own characters, never the parts'
// breaks (FoldedTextEdit), and a copy takes what the pane shows at that moment, also while a text
// is going out or coming in.
class LargeTextEdit : public plimsworth::FoldedTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype shownLimit = 16 * 1024 * 1024;

    explicit LargeTextEdit(QWidget* parent = nullptr);

    // A tool page's pane: `editor` with the line below it that says when it shows only a part of
    // its text (hidden otherwise), made into `notice`.
    static QWidget* paneWithNotice(LargeTextEdit* editor, QLabel*& notice);

    // Shows `text`, unless it is the one shown or going in (so the caret stays where it is while
    // typing).
    void showText(const QString& text);
    // The same, with the pane's notice line telling whether only a part of it is shown.
    void showText(const QString& text, QLabel& notice);
    // The text the pane shows at this moment (while it fills, as far as it is in), with the edits
    // typed since.
    const QString& text() const;
    bool isShowingPart() const { return m_length > shownLimit; }
    bool isFilling() const { return m_folding || m_fill->isFilling(); }
    // What the pane says when it shows a part ("Showing the first 16,777,216 of 20,000,000
    // characters."); empty otherwise.
    QString notice() const;
    // Whether typing may change the text (a part is never editable).
    void setEditable(bool editable);

signals:
    // The text after a change typed, pasted or undone in the pane.
    void edited(const QString& text);

private:
    void contentsDidChange();
    // Fills the pane with the shown text of `folding`.
    void fill(const plimsworth::LongLineFolding& folding);

    IncrementalTextFill* m_fill;
    plimsworth::MainQueueSteps m_steps;
    // The text given, while it goes in or when only a part of it is shown.
    QString m_given;
    qsizetype m_length = 0;
    bool m_editable = true;
    // Whether a long text is being cut into parts on a background thread, and which text was given
    // last (a text cut for an older one goes unused).
    bool m_folding = false;
    quint64 m_foldings = 0;
};

} // namespace brindlet
