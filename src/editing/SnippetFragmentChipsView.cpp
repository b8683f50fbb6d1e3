/*
 * Shows a snippet and its fragments as a scrolling row of chips, followed by a button that adds a
 * fragment. Clicks and menu choices go to the view model, and its signals lead back to reload(),
 * which compares the wanted tabs with the chips in the row. When objects, order and selection
 * agree, the chips are refreshed in place; otherwise the whole row of chips is built again. The
 * layout itself is the record of which chips exist, so no separate list has to be kept in step.
 */
#include "editing/SnippetFragmentChipsView.h"

#include "editors/web/Language.h"
#include "library/SnippetViewModel.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/PlainText.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/ViewModifiers.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// Both sizeHint() and paintEvent() measure with these two values, so the reserved width matches
// what is drawn.
constexpr int iconSize = 18;
constexpr int iconSpacing = 6;

} // namespace

// MARK: - ChipView

SnippetFragmentChipsView::ChipView::ChipView(const ObjectRef<Snippet>& snippet, bool isSelected,
    std::function<void()> onSelect, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_isSelected(isSelected)
    , m_onSelect(std::move(onSelect))
    , m_onRemove(std::move(onRemove))
{
    // The fixed policy holds the chip at its sizeHint(), so a new title changes its width only
    // after updateGeometry() makes the layout ask again.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void SnippetFragmentChipsView::ChipView::refresh()
{
    const QString current = title();
    const std::optional<QString> language = m_snippet->language();
    // A null and an empty QString compare equal, so the isNull test is needed to tell "nothing
    // shown yet" from an empty title. Without it, a first refresh could return before setting the
    // tool tip.
    if (current == m_shownTitle && language == m_shownLanguage && !m_shownTitle.isNull()) {
        return;
    }
    // Only the title affects the chip's width; a changed language needs just the repaint below.
    if (current != m_shownTitle || m_shownTitle.isNull()) {
        m_shownTitle = current;
        setToolTip(plimsworth::PlainText::toolTip(current));
        updateGeometry();
    }
    m_shownLanguage = language;
    update();
}

QString SnippetFragmentChipsView::ChipView::title() const
{
    return m_snippet->displayTitle();
}

QSize SnippetFragmentChipsView::ChipView::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A title 60 wide gives 8 + 18 + 6 + 60 + 8 = 100, and a font 16 high gives max(18, 16) + 8 =
    // 26.
    return { 8 + iconSize + iconSpacing + metrics.horizontalAdvance(title()) + 8,
        std::max(iconSize, metrics.height()) + 8 };
}

const QPixmap& SnippetFragmentChipsView::ChipView::outline(const QColor& color, qreal devicePixelRatio)
{
    // Stroking the rounded outline costs more than the rest of the chip; the chips after an edited
    // one are drawn again as they move along, so it is stroked once per size, colour and scale.
    if (m_outline.deviceIndependentSize().toSize() != size() || m_outline.devicePixelRatio() != devicePixelRatio
        || m_outlineColor != color) {
        // The pixmap is allocated in device pixels, so a 100 x 26 chip at scale 2 takes 200 x 52.
        // The ratio is set before painting starts, which lets the drawing below use the chip's own
        // coordinates.
        m_outline = QPixmap(size() * devicePixelRatio);
        m_outline.setDevicePixelRatio(devicePixelRatio);
        m_outline.fill(Qt::transparent);
        m_outlineColor = color;
        QPainter painter(&m_outline);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 1.0));
        // A pen 1 wide reaches half a unit to each side of its path, so the inset of 0.5 keeps the
        // line inside the pixmap. The radius shrinks by the same 0.5, from the 8 of the filled
        // shape to 7.5.
        painter.drawPath(plimsworth::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
    }
    return m_outline;
}

void SnippetFragmentChipsView::ChipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = plimsworth::continuousRoundedRect(bounds, 8);
    if (m_isSelected) {
        QColor fill = plimsworth::Color::accentColor().toQColor();
        fill.setAlphaF(0.3F);
        painter.fillPath(shape, fill);
    } else {
        painter.drawPixmap(
            0, 0, outline(plimsworth::Color::separator().toQColor(), painter.device()->devicePixelRatioF()));
    }
    // A missing or unrecognised language gets the text icon.
    const Language language
        = Language::fromRawValue(m_snippet->language().value_or(QString())).value_or(Language::text);
    const QRect iconRect(8, (height() - iconSize) / 2, iconSize, iconSize);
    language.iconImage().paint(&painter, iconRect);
    // White on the tinted chip reads well only on a dark window; on a light one the label colour.
    const bool whiteTitle = m_isSelected && plimsworth::Appearance::isDarkMode();
    painter.setPen(whiteTitle ? QColor(Qt::white) : plimsworth::Color::label().toQColor());
    // QRect::right() is the last column inside, so 1 is added to step past the icon: 8 + 18 - 1 =
    // 25, and the text starts at 25 + 1 + 6 = 32. In a chip 100 wide this leaves 100 - 32 - 8 =
    // 60, the title width that sizeHint() counted.
    const QRect textRect(
        iconRect.right() + 1 + iconSpacing, 0, width() - iconRect.right() - 1 - iconSpacing - 8, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, title());
}

void SnippetFragmentChipsView::ChipView::mouseReleaseEvent(QMouseEvent* event)
{
    // Acting on release, and only inside the chip, lets the user cancel a click by dragging off
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_onSelect();
    }
}

void SnippetFragmentChipsView::ChipView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addSeparator();
    QAction* remove = menu.addAction(plimsworth::SymbolIcons::icon("trash"_sym), QStringLiteral("Remove"));
    // exec() blocks until the menu closes and returns null when nothing was chosen, so dismissing
    // the menu removes nothing.
    if (menu.exec(event->globalPos()) == remove) {
        m_onRemove();
    }
}

// MARK: - Strip

SnippetFragmentChipsView::SnippetFragmentChipsView(SnippetViewModel& vm, QWidget* parent)
    : QWidget(parent)
    , m_vm(vm)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The row is stretched to at least the visible width; the stretch at its end takes up the
    // surplus and keeps the chips at the left.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The maximum plus 8 repeats the height formula of ChipView::sizeHint(), so a change to one
    // has to be made in the other. With a font lower than the icon this is 18 + 8 + 12 = 38.
    m_scroll->setFixedHeight(std::max(iconSize, QFontMetrics(font()).height()) + 8 + 12);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_newTab = new QToolButton(m_row);
    m_newTab->setAutoRaise(true);
    m_newTab->setToolTip(QStringLiteral("New Tab"));
    m_newTab->setIconSize(QSize(16, 16));
    auto paintIcon = [this] { m_newTab->setIcon(plimsworth::SymbolIcons::icon("plus"_sym)); };
    paintIcon();
    // With the button as context object, the connection ends when the button is destroyed, so the
    // shared appearance object does not call into a deleted button.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, m_newTab, paintIcon);
    // The button and the stretch stay in the layout for good; reload() inserts chips in front of
    // them.
    m_rowLayout->addWidget(m_newTab, 0, Qt::AlignVCenter);
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    layout->addWidget(m_scroll);

    connect(m_newTab, &QToolButton::clicked, this, [this] { m_vm.addFragment(); });
    connect(&vm, &SnippetViewModel::fragmentsChanged, this, &SnippetFragmentChipsView::reload);
    connect(&vm, &SnippetViewModel::selectedChanged, this, &SnippetFragmentChipsView::reload);
    reload();
}

QList<SnippetFragmentChipsView::ChipView*> SnippetFragmentChipsView::chips() const
{
    QList<ChipView*> list;
    for (int index = 0; index < m_rowLayout->count(); ++index) {
        // The button fails the cast, and the stretch has no widget, so its null pointer casts to
        // null; both are skipped. A chip taken out of the layout leaves this list at once, even
        // while its deletion is pending.
        if (auto* chip = dynamic_cast<ChipView*>(m_rowLayout->itemAt(index)->widget())) {
            list.append(chip);
        }
    }
    return list;
}

QList<ObjectRef<Snippet>> SnippetFragmentChipsView::tabs() const
{
    QList<ObjectRef<Snippet>> list;
    // The snippet itself is the first tab, ahead of its fragments. Deleted objects are left out,
    // so no chip is built for them.
    if (m_vm.snippet && !m_vm.snippet->isDeleted()) {
        list.append(m_vm.snippet);
    }
    for (const ObjectRef<Snippet>& fragment : m_vm.fragments()) {
        if (!fragment->isDeleted()) {
            list.append(fragment);
        }
    }
    return list;
}

bool SnippetFragmentChipsView::showsTabs(const QList<ObjectRef<Snippet>>& tabs) const
{
    const QList<ChipView*> shown = chips();
    if (shown.size() != tabs.size()) {
        return false;
    }
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        // Chips match by object identity and selected state, not by title. Selecting another tab
        // therefore returns false and rebuilds the row, while a renamed tab returns true and is
        // only refreshed.
        const bool selected = m_vm.selected().get() == tabs[index].get();
        if (shown[index]->snippet().get() != tabs[index].get() || shown[index]->isSelected() != selected) {
            return false;
        }
    }
    return true;
}

void SnippetFragmentChipsView::reload()
{
    const QList<ObjectRef<Snippet>> tabs = this->tabs();
    if (showsTabs(tabs)) {
        for (ChipView* chip : chips()) {
            chip->refresh();
        }
        return;
    }
    for (ChipView* chip : chips()) {
        // Old chips leave the layout first, so the new ones can count their positions from 0. They
        // are hidden because deletion waits for the event loop and they would otherwise stay
        // visible until then.
        m_rowLayout->removeWidget(chip);
        chip->hide();
        chip->deleteLater(); // a chip may be the one whose menu or click is running
    }
    int index = 0;
    for (const ObjectRef<Snippet>& tab : tabs) {
        // The callbacks reach the strip through a guarded pointer and hold their own copy of the
        // tab, so they do not depend on the loop's variables or on the strip still existing.
        QPointer<SnippetFragmentChipsView> self(this);
        auto* chip = new ChipView(
            tab, m_vm.selected().get() == tab.get(),
            [self, tab] {
                if (self) {
                    self->m_vm.setSelected(tab);
                }
            },
            [self, tab] {
                if (self) {
                    self->m_vm.deleteFragment(tab);
                    // The signal follows the view model's call, so receivers run after the
                    // deletion was requested. By then this chip may already have been replaced by
                    // a reload.
                    emit self->removed(tab);
                }
            },
            m_row);
        // Inserting at a rising index keeps tab order in front of the button: two tabs take
        // positions 0 and 1, which moves the button to 2 and the stretch to 3.
        m_rowLayout->insertWidget(index++, chip, 0, Qt::AlignVCenter);
    }
}

} // namespace brindlet
