/*
 * A code editor that joins a folded text document, a highlighter and a colouring storage. Edits go
 * through text cursors on the document; the storage recolours from there, and the view reports a
 * text change only when the document's revision has moved. Three kinds of position meet here:
 * characters in the public selection ranges, UTF-16 units in the unfolded text, and document
 * positions in the cursors, with folded() converting between the last two. Without a working
 * script there is no storage, and the view stays a plain editor.
 */
#include "editors/native/UXCodeTextView.h"

#include "editors/native/Highlighter.h"
#include "editors/native/HighlightingTextStorage.h"
#include "foundation/StringHelpers.h"
#include "ui-kit/FoldedTextDocument.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace gallimont {

namespace {

// Takes the tab and every Unicode space separator, such as the no-break space U+00A0. Line breaks
// are in other categories and end the indentation.
bool isIndentation(char32_t scalar)
{
    return scalar == U'\t' || QChar::category(scalar) == QChar::Separator_Space;
}

// Marks and joiners that continue the character before them.
bool extendsCharacter(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing || scalar == 0x200D;
}

// The leading white space of `line`: each character judged by its first scalar.
QString indentationOf(QStringView line)
{
    qsizetype end = 0;
    bool inIndentation = false;
    for (qsizetype index = 0; index < line.size();) {
        char32_t scalar = line.at(index).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(scalar) && index + 1 < line.size() && line.at(index + 1).isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(line.at(index), line.at(index + 1));
            width = 2;
        }
        // A mark right after a space belongs to that space and is kept with it; a mark that opens
        // the line has nothing to continue and ends the scan.
        if (inIndentation && extendsCharacter(scalar)) {
            end = index + width;
        } else if (isIndentation(scalar)) {
            inIndentation = true;
            end = index + width;
        } else {
            break;
        }
        index += width;
    }
    return line.left(end).toString();
}

// The line of `text` ("\n" breaks) that holds `position`, from its start.
QStringView lineFrom(const QString& text, qsizetype position)
{
    // Position 0 is handled apart because a search from -1 would begin at the end of the text. For
    // "ab\n  cd" and position 5, the search from 4 finds the break at 2, so the line runs from 3
    // to 7. The result points into `text` and must not outlive it.
    const qsizetype start = position > 0 ? text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1 : 0;
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) {
        end = text.size();
    }
    return QStringView(text).sliced(start, end - start);
}

} // namespace

UXCodeTextView::UXCodeTextView(QWidget* parent)
    : plimsworth::FoldedTextEdit(parent)
    , m_highlighter(Highlighter::create())
    , m_themeName(ThemeName::defaultTheme())
{
    // The folding, made with the base editor, hears of every edit first, so the colouring reads
    // the text already edited.
    if (m_highlighter) {
        m_storage = new HighlightingTextStorage(m_highlighter.get(), document(), &folded());
        m_storage->setParent(this);
        // The view starts in its theme, so that themeName tells the truth.
        if (m_highlighter->setTheme(m_themeName.rawValue()) && m_highlighter->theme()) {
            showThemeColors(*m_highlighter->theme());
        }
    }
    // showThemeColors() brings the font along with the colours; without a theme the font has to be
    // set here.
    if (!m_highlighter || !m_highlighter->theme()) {
        setFont(Highlighter::preferredCodeFont());
    }
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(false); // the editor's owner decides
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_reportedRevision = document()->revision();
    // The signal also comes when only formats change, as after a recolouring. Comparing revisions
    // keeps those from being reported as edits.
    m_textChangeConnection = connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (document()->revision() != m_reportedRevision) {
            m_reportedRevision = document()->revision();
            emit textDidChange();
        }
    });
    // Both signals are needed: a plain caret move changes no selection, and selecting can leave
    // the caret where it was. A change that does both is reported twice.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &UXCodeTextView::selectionDidChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &UXCodeTextView::selectionDidChange);

    m_bigger = new QAction(tr("Bigger"), this);
    // The equals key is added because plus needs Shift on many keyboards.
    m_bigger->setShortcuts({ QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    connect(m_bigger, &QAction::triggered, this, [this] { changeFont(FontAction::sizeUp); });
    m_smaller = new QAction(tr("Smaller"), this);
    m_smaller->setShortcuts({ QKeySequence::ZoomOut });
    connect(m_smaller, &QAction::triggered, this, [this] { changeFont(FontAction::sizeDown); });
    m_showFonts = new QAction(tr("Show Fonts…"), this);
    m_showFonts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(m_showFonts, &QAction::triggered, this, &UXCodeTextView::showFontDialog);
    for (QAction* action : { m_bigger, m_smaller, m_showFonts }) {
        // The shortcuts work only while the focus is in this view or a child of it, so several
        // editors in one window do not compete for them.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

UXCodeTextView::~UXCodeTextView()
{
    // Nothing is reported while the base class tears the document down, and the colouring goes
    // before the highlighter it draws with.
    disconnect(m_textChangeConnection);
    // Left to its parent, the storage would be deleted in the base class's destructor, after the
    // members, and so after the highlighter it points to.
    delete m_storage;
    m_storage = nullptr;
}

void UXCodeTextView::setLanguage(const std::optional<QString>& language)
{
    if (m_storage) {
        m_storage->setLanguage(language);
    }
}

// --- Text and selection ------------------------------------------------------------------------

QString UXCodeTextView::string() const
{
    QString text = folded().text();
    if (m_lineEnding != QLatin1String("\n")) {
        text.replace(QLatin1Char('\n'), m_lineEnding);
    }
    return text;
}

void UXCodeTextView::setString(const QString& text)
{
    // One "\r\n" anywhere settles the ending for the whole text, and a lone "\r" counts only when
    // there is no "\n". So "a\r\nb\nc" is held as "a\nb\nc" and string() gives "\r\n" at both
    // breaks.
    if (text.contains(QLatin1String("\r\n"))) {
        m_lineEnding = QStringLiteral("\r\n");
    } else if (text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        m_lineEnding = QStringLiteral("\r");
    } else {
        m_lineEnding = QStringLiteral("\n");
    }
    // Every break becomes one block break; string() writes them back as they came.
    QString lines = text;
    if (m_lineEnding != QLatin1String("\n")) {
        lines.replace(m_lineEnding, QLatin1String("\n"));
    }
    folded().setText(lines);
}

// Converts the cursor's document positions to UTF-16 units and then to character counts. With "b"
// selected in "a", a two-unit emoji and "b", the units are 3 and 4; the characters end at 1, 3 and
// 4, so the range is 2 to 3.
TextRange UXCodeTextView::selectedStringRange() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = folded().textPosition(cursor.selectionStart());
    const qsizetype end = folded().textPosition(cursor.selectionEnd());
    const QString& text = folded().text();
    if (text.isEmpty()) {
        return {};
    }
    // No character ends at 0, so the counting below could never find an end of the selection that
    // lies there.
    std::optional<qsizetype> lower = start == 0 ? std::optional<qsizetype>(0) : std::nullopt;
    std::optional<qsizetype> upper = end == 0 ? std::optional<qsizetype>(0) : std::nullopt;
    qsizetype index = 0;
    // Only the characters up to the selection's end are counted.
    plimsworth::StringHelpers::forEachCharacterEnd(text, [&](qsizetype characterEnd) {
        ++index;
        if (characterEnd == start) {
            lower = index;
        }
        if (characterEnd == end) {
            upper = index;
        }
        return characterEnd < end;
    });
    // An end that falls inside a character matches no character end, and the default range is
    // returned.
    if (!lower || !upper) {
        return {};
    }
    return { *lower, *upper };
}

// The bounds may come in either order, and negative ones count as 0. Bounds past the text stop at
// its last character: in a text of three characters, 5 to 9 puts the caret at the end with nothing
// selected.
void UXCodeTextView::setSelectedStringRange(const TextRange& range, bool scrollToVisible)
{
    // The UTF-16 places of both ends, counting characters no further than the upper one.
    const qsizetype lower = std::max<qsizetype>(0, std::min(range.lowerBound, range.upperBound));
    const qsizetype upper = std::max<qsizetype>(0, std::max(range.lowerBound, range.upperBound));
    qsizetype lowerUnit = 0;
    qsizetype upperUnit = 0;
    qsizetype index = 0;
    if (upper > 0) {
        plimsworth::StringHelpers::forEachCharacterEnd(folded().text(), [&](qsizetype characterEnd) {
            ++index;
            if (index <= lower) {
                lowerUnit = characterEnd;
            }
            upperUnit = characterEnd;
            return index < upper;
        });
    }
    // Setting the cursor can scroll the view, so the old scroll values are taken first and put
    // back when no scrolling was asked for.
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    QTextCursor cursor = textCursor();
    // The anchor goes to the lower end and the caret to the upper one, even for a range given in
    // reverse.
    cursor.setPosition(int(folded().documentPosition(lowerUnit)));
    cursor.setPosition(int(folded().documentPosition(upperUnit)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    if (scrollToVisible) {
        ensureCursorVisible();
    } else {
        horizontalScrollBar()->setValue(horizontal);
        verticalScrollBar()->setValue(vertical);
    }
}

// --- Commands -----------------------------------------------------------------------------------

void UXCodeTextView::insertNewline()
{
    if (!isSmartIndentEnabled) {
        insertAtCaret(QStringLiteral("\n"));
        return;
    }
    QTextCursor cursor = textCursor();
    // Read before the edit and copied into a string of its own. The whole leading white space of
    // the line where the selection starts is used, even when the caret stands inside it.
    const QString indentation
        = indentationOf(lineFrom(folded().text(), folded().textPosition(cursor.selectionStart())));
    // The view takes the caret once the edit is whole: its lines are laid out only then.
    cursor.beginEditBlock();
    plimsworth::FoldedTextDocument::insert(cursor, QStringLiteral("\n") + indentation);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void UXCodeTextView::insertTab()
{
    if (indentStyle.isSoftTab()) {
        // A soft tab inserts the full width wherever the caret is: with a width of 4, column 2
        // goes to column 6. A negative width inserts nothing.
        insertAtCaret(QString(std::max(0, indentStyle.width()), QLatin1Char(' ')));
    } else {
        insertAtCaret(QStringLiteral("\t"));
    }
}

// The replacement range is in document positions, not characters or positions of the unfolded
// text, and its second value is where the caret end goes. Opening and closing text go in as one
// edit block, so they are undone together.
void UXCodeTextView::insertText(const QString& text, std::optional<std::pair<int, int>> replacementRange)
{
    QTextCursor cursor = textCursor();
    if (replacementRange) {
        cursor.setPosition(replacementRange->first);
        cursor.setPosition(replacementRange->second, QTextCursor::KeepAnchor);
    }
    // One edit; the view takes the caret once it is whole, as the lines it changed are laid out
    // only then (a caret set in the middle of it is placed on lines that are gone).
    cursor.beginEditBlock();
    plimsworth::FoldedTextDocument::insert(cursor, text);
    pairAfterInsertion(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// Expects `cursor` right behind the text just inserted. The whole insertion has to be a key, so
// "(" can be paired while "foo(" is not unless it is listed itself. The cursor is the caller's
// copy, so the caller must hand it to the view. Returns whether a closing text was added.
bool UXCodeTextView::pairAfterInsertion(QTextCursor& cursor, const QString& text) const
{
    if (autoPairCompletion.isEmpty()) {
        return false;
    }
    const auto closing = autoPairCompletion.constFind(text);
    if (closing == autoPairCompletion.constEnd()) {
        return false;
    }
    plimsworth::FoldedTextDocument::insert(cursor, *closing);
    // One step back puts the caret between the two when the closing text is a single character.
    cursor.movePosition(QTextCursor::PreviousCharacter);
    return true;
}

void UXCodeTextView::deleteBackward()
{
    // Comes before the cursor is read, as textCursor() returns a copy that would not follow a
    // caret moved later.
    stepOverPartBreak(false);
    QTextCursor cursor = textCursor();
    // With a selection, Backspace removes the selection and nothing more.
    if (!cursor.hasSelection() && !autoPairCompletion.isEmpty()) {
        const int position = cursor.position();
        const bool atLineStart = cursor.atBlockStart();
        // characterCount() includes the final block separator. For "(" it is 2, so position 1 is
        // the end and there is no character after the caret to compare.
        const bool atEnd = position >= document()->characterCount() - 1;
        if (!atLineStart && !atEnd) {
            // Separate cursors read the two neighbours, so the caret itself stays put until it is
            // known whether they form a pair.
            QTextCursor before = cursor;
            before.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            QTextCursor after = cursor;
            after.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            const auto closing = autoPairCompletion.constFind(before.selectedText());
            if (closing != autoPairCompletion.constEnd() && *closing == after.selectedText()) {
                // With "(" paired to ")", a caret between them loses both in one undo step.
                cursor.beginEditBlock();
                cursor.deleteChar();
                cursor.deletePreviousChar();
                cursor.endEditBlock();
                setTextCursor(cursor);
                return;
            }
        }
    }
    cursor.deletePreviousChar();
    setTextCursor(cursor);
}

void UXCodeTextView::copy()
{
    if (m_delegate && !m_delegate->allowCopy()) {
        return; // the clipboard keeps what it had
    }
    QPlainTextEdit::copy();
}

QMimeData* UXCodeTextView::createMimeDataFromSelection() const
{
    if (m_delegate && !m_delegate->allowCopy()) {
        // An empty object rather than null; the caller owns it either way.
        return new QMimeData(); // nothing leaves by dragging either
    }
    return plimsworth::FoldedTextEdit::createMimeDataFromSelection();
}

// --- Keys and menu ------------------------------------------------------------------------------

void UXCodeTextView::keyPressEvent(QKeyEvent* event)
{
    // Caught before the base class so that the key takes the same path as the menu, through the
    // delegate's check.
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    // The keypad flag is ignored. Qt delivers Shift+Tab as a different key, and Tab with Ctrl or
    // Alt fails the modifier test, so those go on to the base class, as does Tab in a read-only
    // view.
    if (!isReadOnly() && event->key() == Qt::Key_Tab && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        insertTab();
        ensureCursorVisible();
        event->accept();
        return;
    }
    plimsworth::FoldedTextEdit::keyPressEvent(event);
}

void UXCodeTextView::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    // Text still being composed is left alone: pairing waits for a commit that leaves no
    // composition open. This is worked out before the base class handles the event and inserts the
    // text.
    const bool plainCommit = !committed.isEmpty() && event->preeditString().isEmpty() && !isReadOnly();
    QPlainTextEdit::inputMethodEvent(event);
    if (plainCommit) {
        QTextCursor cursor = textCursor();
        // Joins the closing text to the commit just made, so that one undo removes both.
        cursor.joinPreviousEditBlock();
        const bool paired = pairAfterInsertion(cursor, committed);
        cursor.endEditBlock();
        if (paired) {
            setTextCursor(cursor);
        }
    }
}

void UXCodeTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
        // The object name is the same in every interface language, unlike the action's label.
        if (action->objectName() == QLatin1String("edit-copy")) {
            // Through our copy, which honours the delegate.
            action->disconnect();
            action->setEnabled(textCursor().hasSelection() && (!m_delegate || m_delegate->allowCopy()));
            connect(action, &QAction::triggered, this, &UXCodeTextView::copy);
        }
    }
    menu->addSeparator();
    QMenu* fonts = menu->addMenu(tr("Font"));
    fonts->addAction(m_bigger);
    fonts->addAction(m_smaller);
    fonts->addAction(m_showFonts);
    menu->exec(event->globalPos());
    // The standard menu belongs to the caller. The three font actions are children of the view, so
    // they outlive the menu and can be added to the next one.
    delete menu;
}

// --- Themes and fonts ---------------------------------------------------------------------------

void UXCodeTextView::showThemeColors(const HighlightTheme& theme)
{
    QPalette colors = palette();
    // A sheet without a background leaves the palette's current one in place.
    if (const std::optional<QColor> background = theme.backgroundColor()) {
        colors.setColor(QPalette::Base, *background);
        colors.setColor(QPalette::Window, *background);
    }
    colors.setColor(QPalette::Text, theme.foregroundColor());
    setPalette(colors);
    // Setting an equal font again is skipped, as a font change makes the view lay out its text
    // anew.
    if (theme.codeFont && *theme.codeFont != font()) {
        setFont(*theme.codeFont);
    }
}

// Returns true only for an actual switch; the name already in force gives false. When the sheet
// cannot be loaded the highlighter keeps its theme, so m_themeName is changed only after success.
bool UXCodeTextView::applyTheme(const ThemeName& name)
{
    if (name == m_themeName || !m_highlighter) {
        return false;
    }
    HighlightTheme* previous = m_highlighter->theme();
    if (!m_highlighter->setTheme(name.rawValue()) || !m_highlighter->theme()) {
        return false;
    }
    m_themeName = name;
    showThemeColors(*m_highlighter->theme());
    if (m_storage && m_highlighter->theme() != previous) {
        m_storage->themeDidChange();
    }
    return true;
}

// Unlike the other overload this one goes on when the name is unchanged, because the size may
// differ. An absent name means the current theme, which is how changeFont() resizes.
bool UXCodeTextView::applyTheme(const std::optional<ThemeName>& name, double fontSize)
{
    if (!m_highlighter) {
        return false;
    }
    const ThemeName wanted = name.value_or(m_themeName);
    HighlightTheme* previous = m_highlighter->theme();
    if (!m_highlighter->setTheme(wanted.rawValue()) || !m_highlighter->theme()) {
        return false;
    }
    m_themeName = wanted;
    HighlightTheme& theme = *m_highlighter->theme();
    static const bool hasFiraCode = QFontDatabase::hasFamily(QStringLiteral("Fira Code"));
    if (hasFiraCode) {
        QFont fira(QStringLiteral("Fira Code"));
        fira.setStyleHint(QFont::Monospace);
        fira.setPointSizeF(fontSize);
        // Rebuilds all three fonts at the new size, so the resizing below is left for a theme that
        // keeps its other font.
        theme.setCodeFont(fira);
    }
    if (!theme.codeFont || theme.codeFont->pointSizeF() != fontSize) {
        for (std::optional<QFont>* font : { &theme.codeFont, &theme.boldCodeFont, &theme.italicCodeFont }) {
            if (*font) {
                (*font)->setPointSizeF(fontSize);
            }
        }
    }
    showThemeColors(theme);
    // A new size alone needs no recolouring: the formats hold colours, weight and slant, and the
    // size reaches the text through the view's font.
    if (m_storage && &theme != previous) {
        m_storage->themeDidChange();
    }
    return true;
}

// The starting size is the delegate's if it has one, then the theme's code font, then the
// application's font. From 12, a step up gives 13; from 1.5, a step down gives 0.5, which is
// raised to 1.
void UXCodeTextView::changeFont(FontAction action, const std::optional<QFont>& selectedFont)
{
    const std::optional<double> bound = m_delegate ? m_delegate->fontSize() : std::nullopt;
    double start = QApplication::font().pointSizeF();
    if (bound) {
        start = *bound;
    } else if (m_highlighter && m_highlighter->theme() && m_highlighter->theme()->codeFont) {
        start = m_highlighter->theme()->codeFont->pointSizeF();
    }
    double size = start;
    switch (action) {
    // Weight and slant come from the theme's rules, so a request to change them only beeps.
    case FontAction::addTrait:
    case FontAction::removeTrait:
        QApplication::beep();
        return;
    case FontAction::sizeUp:
        size = start + 1;
        break;
    case FontAction::sizeDown:
        size = start - 1;
        break;
    case FontAction::viaPanel:
        // A font measured in pixels reports a point size of -1 and is ignored. Of a usable font
        // only the size is taken, not the family.
        if (!selectedFont || selectedFont->pointSizeF() <= 0) {
            return;
        }
        size = selectedFont->pointSizeF();
        break;
    }
    size = std::max(size, 1.0); // Smaller stops at one point
    // The delegate gets the new size only when it supplied the old one.
    if (bound) {
        m_delegate->setFontSize(size);
    }
    applyTheme(std::nullopt, size);
}

void UXCodeTextView::showFontDialog()
{
    bool chosen = false;
    // `chosen` stays false when the dialog is cancelled, and the returned font is then dropped.
    const QFont font = QFontDialog::getFont(&chosen, this->font(), this, tr("Fonts"));
    if (chosen) {
        changeFont(FontAction::viaPanel, font);
    }
}

void UXCodeTextView::setTextContainerInset(const QSizeF& inset)
{
    m_inset = inset;
    // The document's margin scrolls with the text and is drawn in the theme's background; what
    // one side needs beyond the other is a margin of the viewport.
    const int width = std::max(0, qRound(inset.width()));
    const int height = std::max(0, qRound(inset.height()));
    // For an inset 5 wide and 10 high the document margin is 5 on all sides, and the viewport adds
    // 0 at the left and right and 5 at the top and bottom.
    const int common = std::min(width, height);
    document()->setDocumentMargin(common);
    setViewportMargins(width - common, height - common, width - common, height - common);
}

} // namespace gallimont
