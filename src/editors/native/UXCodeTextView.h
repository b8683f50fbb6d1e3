#pragma once

#include "editors/native/CodeEditor.h"
#include "ui-kit/FoldedTextEdit.h"

#include <QFont>

#include <memory>
#include <optional>

class QAction;

namespace gallimont {

class Highlighter;
class HighlightTheme;
class HighlightingTextStorage;

// What the code text view asks of whoever configures it.
class UXCodeTextViewDelegate {
public:
    virtual ~UXCodeTextViewDelegate() = default;
    // Whether the copy command may copy.
    virtual bool allowCopy() const = 0;
    // The externally bound font size, absent when none is bound; writing stores into it.
    virtual std::optional<double> fontSize() const = 0;
    virtual void setFontSize(std::optional<double> size) = 0;
};

// The font commands the view handles (Format > Font on other desktops).
enum class FontAction {
    addTrait, // Bold, Italic: code keeps the theme's faces
    removeTrait,
    sizeUp, // Bigger
    sizeDown, // Smaller
    viaPanel, // a font chosen in the font dialog: only its size is used
};

// The editing surface of the native code editor: a plain-text editor coloured by the
// highlighter, where Return repeats the line's indentation, Tab can insert spaces, an opening
// bracket or quote brings its closing partner, Backspace between such a pair removes both,
// copying can be forbidden, and the font commands only change the size.
//
// Keys: Return and Enter (smart indent), Tab, Backspace, Ctrl+C; Ctrl++ / Ctrl+= (Bigger),
// Ctrl+- (Smaller), Ctrl+T (Show Fonts…). The same commands are in the context menu.
//
// A line longer than 2,048 units is shown wrapped in parts (the view is a plimsworth::FoldedTextEdit,
// as the tool panes are, and reads keys as they do), so typing in a line of megabytes costs no more
// than in a short one. The breaks between parts are not in the text: string(), the positions of
// selectedStringRange(), Copy and the line a new line takes its indentation from are the text's
// own, and Backspace or Delete next to a break removes the character beyond it.
class UXCodeTextView : public plimsworth::FoldedTextEdit {
    Q_OBJECT
public:
    explicit UXCodeTextView(QWidget* parent = nullptr);
    ~UXCodeTextView() override;

    Highlighter* highlighter() const { return m_highlighter.get(); }
    HighlightingTextStorage* textStorage() const { return m_storage; }

    bool isSmartIndentEnabled = true;
    IndentStyle indentStyle = IndentStyle::system();
    PairTable autoPairCompletion;
    const ThemeName& themeName() const { return m_themeName; }

    // The language the text is coloured by (absent: none).
    void setLanguage(const std::optional<QString>& language);

    void setDelegate(UXCodeTextViewDelegate* delegate) { m_delegate = delegate; }
    UXCodeTextViewDelegate* delegate() const { return m_delegate; }

    // Switches to the theme `name`: false, changing nothing, when it is already in effect, there
    // is no highlighter or the highlighter refuses it.
    bool applyTheme(const ThemeName& name);
    // Switches to `name` (the current theme when absent) at `fontSize` points, drawn with
    // "Fira Code" when installed: false when there is no highlighter or the theme is refused.
    bool applyTheme(const std::optional<ThemeName>& name, double fontSize);

    // The text, with the line breaks setString() was given (CR LF or CR kept; a mix becomes CR LF).
    QString string() const;
    // Replaces the whole text as one undoable edit.
    void setString(const QString& text);

    // The selection as character positions (extended grapheme clusters); the empty range at
    // the start when the text is empty or the selection falls inside a character.
    TextRange selectedStringRange() const;
    // Selects `range` (character positions, clamped to the text).
    void setSelectedStringRange(const TextRange& range, bool scrollToVisible);

    // The commands, as the keys and the context menu send them.
    void insertNewline();
    void insertTab();
    // Inserts `text` in place of UTF-16 [start, end) (the selection when absent), then its
    // closing partner when it opens a pair.
    void insertText(const QString& text, std::optional<std::pair<int, int>> replacementRange = std::nullopt);
    void deleteBackward();
    void copy();
    void changeFont(FontAction action, const std::optional<QFont>& selectedFont = std::nullopt);
    void showFontDialog();

    // The inset of the text inside the view, in points on each side.
    void setTextContainerInset(const QSizeF& inset);
    QSizeF textContainerInset() const { return m_inset; }

    QAction* biggerAction() const { return m_bigger; }
    QAction* smallerAction() const { return m_smaller; }
    QAction* showFontsAction() const { return m_showFonts; }

signals:
    // The text changed (an edit of the characters, not of their colours).
    void textDidChange();
    // The caret moved or the selection changed.
    void selectionDidChange();

protected:
    // Copy (allowed or not, also when read-only) and Tab here; the other keys as every folded
    // pane reads them, with Return, typing and Backspace doing this view's commands.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void typeNewline() override { insertNewline(); }
    void typeText(const QString& text) override { insertText(text); }
    void typeBackspace() override { deleteBackward(); }

private:
    void showThemeColors(const HighlightTheme& theme);
    // After `text` went in at `cursor`: its closing partner when it opens a pair, the cursor
    // left between them. Answers whether it put one in.
    bool pairAfterInsertion(QTextCursor& cursor, const QString& text) const;

    std::unique_ptr<Highlighter> m_highlighter;
    HighlightingTextStorage* m_storage = nullptr;
    ThemeName m_themeName;
    UXCodeTextViewDelegate* m_delegate = nullptr;
    QSizeF m_inset;
    int m_reportedRevision = -1;
    QMetaObject::Connection m_textChangeConnection;
    QString m_lineEnding = QStringLiteral("\n");
    QAction* m_bigger;
    QAction* m_smaller;
    QAction* m_showFonts;
};

} // namespace gallimont
