/*
 * Shows a snippet's tags, caret position and language in one bar, and lets the user change the
 * language through a popover list. Model changes arrive through the context's change signal and
 * end in reload(), which derives the button's text and icon from the snippet. A choice in the list
 * travels the other way, through a binding that stores it, refreshes the button and then signals.
 * The open flag and the popover pointer change together in setShowsSelectLanguage(), which also
 * handles a popover the user closed.
 */
#include "editing/SnippetFragmentBottomView.h"

#include "store/SnippetDetail.h"

#include "editing/Popover.h"
#include "editing/SnippetFragmentTagFooter.h"
#include "editing/SnippetFragmentViewModel.h"
#include "foundation/Metrics.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "library/SelectLanguageView.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace brindlet {

namespace {

// Each word's first letter upper case, the rest lower case; underscores stay.
QString capitalized(const QString& text)
{
    // Only white space starts a new word, so "plain text" becomes "Plain Text" while "objective_c"
    // becomes "Objective_c".
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (const QChar character : text) {
        result.append(wordStart ? character.toUpper() : character.toLower());
        wordStart = character.isSpace();
    }
    return result;
}

} // namespace

Language SnippetFragmentBottomView::selectedLanguage(const Snippet& snippet)
{
    // A raw value that Language does not recognise falls back to swift just as a missing one does.
    return Language::fromRawValue(snippet.language().value_or(QString())).value_or(Language::swift);
}

QString SnippetFragmentBottomView::cursorText(const std::optional<Cursor>& cursor)
{
    if (!cursor) {
        return {};
    }
    return QStringLiteral("Line: %1 Col: %2").arg(cursor->row).arg(cursor->col);
}

QString SnippetFragmentBottomView::languageTitle(const Snippet& snippet, const Option& editorOption)
{
    // The stored string is shown without a lookup in Language, so an unrecognised language still
    // appears under its own name, while iconLanguage() gives it the text icon.
    return capitalized(snippet.language().value_or(editorOption.language.rawValue()));
}

Language SnippetFragmentBottomView::iconLanguage(const Snippet& snippet)
{
    return Language::fromRawValue(snippet.language().value_or(QString())).value_or(Language::text);
}

SnippetFragmentBottomView::SnippetFragmentBottomView(
    const ObjectRef<Snippet>& snippet, SnippetFragmentViewModel& vm, const Option& editorOption, QWidget* parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_vm(vm)
    , m_editorOption(editorOption)
{
    setFixedHeight(36);
    setFont(plimsworth::font(plimsworth::TextStyle::subheadline));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);

    m_footer = new SnippetFragmentTagFooter(snippet, TagLoader::shared(), vm, this);
    // The footer has the only positive stretch factor, so it takes the spare width and keeps the
    // caret label and button at the right edge.
    layout->addWidget(m_footer, 1);
    layout->addStretch(0);

    auto* right = new QHBoxLayout;
    right->setSpacing(int(plimsworth::Metrics::Spacing::medium));
    m_cursor = new QLabel(this);
    m_cursor->setFont(plimsworth::font(plimsworth::TextStyle::caption));
    right->addWidget(m_cursor);
    m_languageButton = new QToolButton(this);
    m_languageButton->setAutoRaise(true);
    m_languageButton->setCursor(Qt::PointingHandCursor);
    m_languageButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_languageButton->setIconSize(QSize(18, 18));
    right->addWidget(m_languageButton);
    layout->addLayout(right);

    // Palettes hold copies of the colours, so they have to be filled again whenever the appearance
    // changes. The final update() redraws the background, which paintEvent() mixes from the
    // palette.
    auto repaint = [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, plimsworth::Color::secondaryLabel().toQColor());
        m_cursor->setPalette(palette);
        m_footer->setPalette(palette);
        QPalette link = m_languageButton->palette();
        link.setColor(QPalette::ButtonText, plimsworth::Color::accentColor().toQColor());
        m_languageButton->setPalette(link);
        update();
    };
    repaint();
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, repaint);
    connect(m_languageButton, &QToolButton::clicked, this, [this] { setShowsSelectLanguage(true); });
    connect(&vm, &SnippetFragmentViewModel::cursorChanged, this, &SnippetFragmentBottomView::showCursor);
    // The signals report later changes only, so the label and button get their first contents
    // here.
    showCursor();
    reload();
    observe();
}

plimsworth::Binding<Language> SnippetFragmentBottomView::selectedLanguage()
{
    // The list keeps this binding and could use it after the bar is gone. Both closures therefore
    // check the guarded pointer: reading then gives swift, and writing does nothing.
    QPointer<SnippetFragmentBottomView> self(this);
    return plimsworth::Binding<Language>(
        [self] { return self && self->m_snippet ? selectedLanguage(*self->m_snippet) : Language(Language::swift); },
        [self](const Language& language) {
            if (!self || !self->m_snippet) {
                return;
            }
            SnippetFragmentViewModel::languageBinding(self->m_snippet).set(language.rawValue());
            // The button is refreshed directly after storing, so receivers of languageChanged
            // already find the new title on it.
            self->reload();
            emit self->languageChanged();
        });
}

void SnippetFragmentBottomView::setSnippet(const ObjectRef<Snippet>& snippet)
{
    // Setting the same object again changes nothing, so an open language list stays open.
    if (snippet.get() == m_snippet.get()) {
        return;
    }
    m_snippet = snippet;
    // The list's binding looks up m_snippet at the moment of use, so a list left open would write
    // its choice to the new snippet.
    setShowsSelectLanguage(false);
    m_footer->setSnippet(snippet);
    reload();
    observe();
}

void SnippetFragmentBottomView::setEditorOption(const Option& option)
{
    m_editorOption = option;
    reload();
}

void SnippetFragmentBottomView::observe()
{
    // The previous connection goes first, so at most one context is observed; without this, each
    // new snippet would add another reload per change. With no snippet or no context, nothing is
    // connected.
    disconnect(m_changes);
    if (m_snippet && m_snippet->managedObjectContext() != nullptr) {
        plimsworth::ManagedObjectContext* context = m_snippet->managedObjectContext();
        // The context is also the sender, and Qt drops the connection when the sender is
        // destroyed, so the captured pointer is not used after that.
        m_changes = connect(context, &plimsworth::ManagedObjectContext::objectsDidChange, this,
            [this, context](const plimsworth::ObjectChanges& changes) {
                // Typing changes only the body, which the bar does not show.
                if (!SnippetDetail::onlyBodiesChanged(changes, *context)) {
                    reload();
                }
            });
    }
}

void SnippetFragmentBottomView::reload()
{
    // A deleted snippet clears the button before any of its attributes are read.
    if (!m_snippet || m_snippet->isDeleted()) {
        m_languageButton->setText(QString());
        m_languageButton->setIcon(QIcon());
        return;
    }
    m_languageButton->setText(languageTitle(*m_snippet, m_editorOption));
    // Setting even the same icon lays the bar out and draws it again: only a new one is set.
    const QIcon icon = iconLanguage(*m_snippet).iconImage();
    if (icon.cacheKey() != m_languageButton->icon().cacheKey()) {
        m_languageButton->setIcon(icon);
    }
}

void SnippetFragmentBottomView::showCursor()
{
    const QString text = cursorText(m_vm.cursor());
    m_cursor->setText(text);
    // A hidden label takes no room in the layout, so the gap beside the button disappears along
    // with the text.
    m_cursor->setVisible(!text.isEmpty());
}

void SnippetFragmentBottomView::setShowsSelectLanguage(bool shows)
{
    if (shows == m_showsSelectLanguage) {
        return;
    }
    // The flag changes before the popover is hidden. Hiding sends closed, which calls this method
    // again with false; the comparison above then returns at once instead of dismissing twice.
    m_showsSelectLanguage = shows;
    if (!shows) {
        Popover::dismiss(m_popover);
        return;
    }
    if (!m_snippet) {
        // Without a snippet there is nothing to edit, so the flag goes back to false and a later
        // request can still open the list.
        m_showsSelectLanguage = false;
        return;
    }
    QPointer<SnippetFragmentBottomView> self(this);
    auto dismiss = [self] {
        if (self) {
            self->setShowsSelectLanguage(false);
        }
    };
    const plimsworth::Binding<std::optional<Language>> selection = selectedLanguage().toOptional();
    QWidget* list = new SelectLanguageView(selection, dismiss);
    m_popover = new Popover(QStringLiteral("Languages"), list, QSize(300, 400), this);
    // A click outside or Esc reaches the same path as a choice in the list, which resets the flag
    // and lets the popover be deleted. Without this connection the flag would stay true and the
    // next click on the button would do nothing.
    connect(m_popover, &Popover::closed, this, dismiss);
    m_popover->showBelow(m_languageButton);
}

void SnippetFragmentBottomView::paintEvent(QPaintEvent*)
{
    // The bar sits on a slightly raised material: the window colour, mixed a little toward the
    // text colour, and a hairline on top.
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    QColor material = window;
    const qreal mix = 0.04;
    // Each channel is 96 % window and 4 % text: a white window (1.0) with black text (0.0) gives
    // 0.96, and a dark one at 0.1 with white text gives 0.136.
    material.setRgbF(window.redF() * (1 - mix) + text.redF() * mix, window.greenF() * (1 - mix) + text.greenF() * mix,
        window.blueF() * (1 - mix) + text.blueF() * mix);
    painter.fillRect(rect(), material);
    painter.setPen(plimsworth::Color::separator().toQColor());
    painter.drawLine(rect().topLeft(), rect().topRight());
}

} // namespace brindlet
