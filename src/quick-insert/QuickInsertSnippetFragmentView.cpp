#include "quick-insert/QuickInsertSnippetFragmentView.h"

#include "library/SnippetTitleColor.h"
#include "quick-insert/QuickInsertPlaceholderView.h"
#include "quick-insert/QuickInsertService.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/Image.h"
#include "ui-kit/PlainText.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/ToasterView.h"
#include "ui-kit/ViewModifiers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {
QString tabStyle(const QColor& text)
{
    return QStringLiteral("QPushButton { border: none; padding: 2px 0; color: rgba(%1, %2, %3, %4); }")
        .arg(text.red())
        .arg(text.green())
        .arg(text.blue())
        .arg(text.alpha());
}

QString surfaceStyle()
{
    const QColor surface = Placeholder::HighlightedText::surfaceColor();
    const QColor text = Placeholder::HighlightedText::textColor();
    return QStringLiteral("QPlainTextEdit { background: %1; color: %2; }").arg(surface.name(), text.name());
}

QPushButton* tabButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setAutoDefault(true); // Return presses it as Space does
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(tabStyle(plimsworth::Color::secondaryLabel().toQColor()));
    // Wide enough for the title in the heavier weight of the chosen tab, so choosing a tab
    // neither clips its title nor moves the other.
    QFont chosen = button->font();
    chosen.setWeight(QFont::DemiBold);
    button->setMinimumWidth(QFontMetrics(chosen).horizontalAdvance(title) + 6);
    return button;
}

// The marks in the fixed highlight colour; the plain text takes the view's own text colour.
AttributedText highlightedText(const Placeholder::HighlightedText& attr)
{
    AttributedText text = AttributedText::plain(attr.text);
    QTextCharFormat marked;
    marked.setForeground(Placeholder::HighlightedText::highlightColor());
    for (const Placeholder::Run& run : attr.runs) {
        if (run.highlighted) {
            QTextLayout::FormatRange range;
            range.start = int(run.range.location);
            range.length = int(run.range.length);
            range.format = marked;
            text.ranges.append(range);
        }
    }
    return text;
}
} // namespace

QuickInsertSnippetFragmentView::QuickInsertSnippetFragmentView(QuickInsertService& service, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_title(plimsworth::PlainText::label(QString(), this))
    , m_body(new QStackedWidget(this))
    , m_text(new AttributedTextView(
          plimsworth::Binding<AttributedText>([this] { return m_shownText; }, [](const AttributedText&) {}), false,
          this))
    , m_placeholders(new QuickInsertPlaceholderView(service, this))
    , m_snippetTab(tabButton(QStringLiteral("Snippet"), this))
    , m_placeholderTab(tabButton(QStringLiteral("Placeholder"), this))
    , m_copy(new QPushButton(QStringLiteral("Copy"), this))
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 8, 10, 4);
    auto* back = new QToolButton(this);
    m_back = back;
    back->setIcon(plimsworth::SymbolIcons::icon(QStringLiteral("arrow.left")));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back (Ctrl+Esc)"));
    connect(back, &QToolButton::clicked, this, &QuickInsertSnippetFragmentView::goBack);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    header->addWidget(back);
    header->addWidget(m_title, 1);
    layout->addLayout(header);

    QPlainTextEdit* textView = m_text->textView();
    // Read with the keyboard too (arrows, select, copy); Tab moves on instead of staying.
    textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textView->setFocusPolicy(Qt::StrongFocus);
    textView->setTabChangesFocus(true);
    textView->setFrameShape(QFrame::NoFrame);
    // The marks' yellow is read on a dark surface whatever the scheme: the surface and the text's
    // colour go in the view's style sheet, in place of the pane's own (which draws no background).
    // A style sheet wins over the palette the application sets on a change of appearance.
    textView->setStyleSheet(surfaceStyle());
    textView->setAutoFillBackground(true);
    textView->viewport()->setAutoFillBackground(true);
    textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* placeholderPage = new QWidget(this);
    placeholderPage->setObjectName(QStringLiteral("placeholderPage"));
    auto* placeholderLayout = new QVBoxLayout(placeholderPage);
    placeholderLayout->setContentsMargins(10, 0, 10, 0);
    placeholderLayout->addWidget(m_placeholders);
    m_body->setObjectName(QStringLiteral("quickInsertBody"));
    m_body->addWidget(m_text);
    m_body->addWidget(placeholderPage);
    layout->addWidget(m_body, 1);

    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::AlternateBase);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 8, 10, 8);
    barLayout->setSpacing(6);
    barLayout->addWidget(m_snippetTab);
    barLayout->addWidget(m_placeholderTab);
    barLayout->addStretch(1);
    m_copy->setDefault(true);
    m_copy->setToolTip(QStringLiteral("Copy (Ctrl+Return)"));
    barLayout->addWidget(m_copy);
    layout->addWidget(bar);
    // Ctrl+Return (copy) and Ctrl+Esc (back) are taken in eventFilter(), whichever field of
    // the sheet has the focus.
    qApp->installEventFilter(this);
    connect(m_copy, &QPushButton::clicked, this, [this] { m_service.copy(m_snippet); });

    // Choosing a tab takes the keyboard to it: the text, or the first field of the form.
    connect(m_snippetTab, &QPushButton::clicked, this, [this] {
        m_service.setDetailTab(QuickInsertService::DetailTab::snippet);
        focusContent();
    });
    connect(m_placeholderTab, &QPushButton::clicked, this, [this] {
        m_service.setDetailTab(QuickInsertService::DetailTab::placeholder);
        focusContent();
    });
    connect(&m_service, &QuickInsertService::detailTabChanged, this, &QuickInsertSnippetFragmentView::showTab);
    // The marks may be found again while the sheet shows (the snippet was edited meanwhile).
    connect(&m_service, &QuickInsertService::placeholderInfoChanged, this,
        &QuickInsertSnippetFragmentView::showPlaceholders);
    connect(&m_service, &QuickInsertService::copied, this, &QuickInsertSnippetFragmentView::showCopied);
    // The title and the tabs carry colours of their own: drawn again in the new appearance.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, [this] {
        paintTitle();
        showTab();
    });

    showTab();
    // A sheet over the result list: rounded, outlined, with its toasts on top.
    plimsworth::roundedBorder(this, plimsworth::Color::separator(), 8);
    plimsworth::toaster(this, m_toaster);
}

QuickInsertSnippetFragmentView::~QuickInsertSnippetFragmentView()
{
    qApp->removeEventFilter(this);
}

void QuickInsertSnippetFragmentView::showCopied()
{
    plimsworth::Toaster::Banner banner;
    banner.title = QStringLiteral("Copied");
    banner.image = plimsworth::Image::system(QStringLiteral("doc.on.doc"));
    banner.color = plimsworth::Color::accentColor();
    banner.alignment = Qt::AlignTop | Qt::AlignHCenter;
    m_toaster.show(banner);
}

void QuickInsertSnippetFragmentView::goBack()
{
    m_service.setSelected(nullptr);
}

std::optional<QuickInsertSnippetFragmentView::KeyAction> QuickInsertSnippetFragmentView::keyAction(
    const QKeyEvent& event)
{
    if (event.modifiers() != Qt::ControlModifier && event.modifiers() != (Qt::ControlModifier | Qt::KeypadModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyAction::copy;
    case Qt::Key_Escape:
        return KeyAction::back;
    default:
        return std::nullopt;
    }
}

bool QuickInsertSnippetFragmentView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    // Anywhere in the panel while the sheet is up, not only in its own fields.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isVisible() || widget->window() != window())
        return false;
    const std::optional<KeyAction> action = keyAction(*static_cast<QKeyEvent*>(event));
    if (!action)
        return false;
    // Claimed at the shortcut stage, so the key press reaches the focused field and comes here.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        if (*action == KeyAction::copy)
            m_copy->click();
        else
            goBack();
    }
    return true;
}

void QuickInsertSnippetFragmentView::focusContent()
{
    if (m_service.detailTab() == QuickInsertService::DetailTab::placeholder) {
        if (m_placeholders->focusField(0, Qt::TabFocusReason) != nullptr)
            return;
        m_copy->setFocus(Qt::OtherFocusReason); // no fields: Return copies
        return;
    }
    m_text->textView()->setFocus(Qt::OtherFocusReason);
}

void QuickInsertSnippetFragmentView::present(const plimsworth::ObjectRef<Snippet>& snippet)
{
    m_snippet = snippet;
    m_title->setText(snippet ? snippet->displayTitle() : QStringLiteral("Untitled"));
    paintTitle();
    m_appearedAt = QDateTime::currentDateTime();
    m_service.presentPlaceholders(m_snippet, m_appearedAt);
}

void QuickInsertSnippetFragmentView::paintTitle()
{
    const plimsworth::Color& color
        = m_snippet ? SnippetTitleColor::shown(*m_snippet) : plimsworth::Color::secondaryLabel();
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, color.toQColor());
    m_title->setPalette(palette);
}

void QuickInsertSnippetFragmentView::loadPlaceholders()
{
    m_appearedAt = QDateTime::currentDateTime();
    m_service.loadPlaceholders(m_snippet, m_appearedAt);
}

void QuickInsertSnippetFragmentView::showPlaceholders()
{
    m_shownText = highlightedText(m_service.placeholderInfo().attr);
    m_text->reload();
    m_text->textView()->moveCursor(QTextCursor::Start);
    // Tab goes through the sheet in reading order: back, the text or the form's fields, the tabs,
    // Copy. The form is one stop in that order, from which Tab goes through every mark's field.
    QWidget::setTabOrder(m_back, m_text->textView());
    m_placeholders->rebuild(m_appearedAt, m_text->textView(), m_snippetTab);
    QWidget::setTabOrder(m_snippetTab, m_placeholderTab);
    QWidget::setTabOrder(m_placeholderTab, m_copy);
}

void QuickInsertSnippetFragmentView::showTab()
{
    const bool snippetTab = m_service.detailTab() == QuickInsertService::DetailTab::snippet;
    m_body->setCurrentIndex(snippetTab ? 0 : 1);
    for (auto [button, current] :
        { std::pair { m_snippetTab, snippetTab }, std::pair { m_placeholderTab, !snippetTab } }) {
        QFont font = button->font();
        font.setWeight(current ? QFont::DemiBold : QFont::Normal);
        button->setFont(font);
        // In the style sheet, not the palette: polishing a styled button (on showing, on a change
        // of appearance) gives it the application's palette again.
        const QColor text = (current ? plimsworth::Color::label() : plimsworth::Color::secondaryLabel()).toQColor();
        button->setStyleSheet(tabStyle(text));
    }
}

} // namespace brindlet
