/*
 * Draws a snippet's tags as a row of capsules beside a button, and opens a popover for choosing
 * tags. A change reported by the snippet's object context leads to reload(), which sorts the tags
 * and rebuilds the cells only when the list differs from the one on screen. A click passes through
 * eventFilter() to setShowsEdit(), whose flag has to stay in step with the popover. A request to
 * manage tags goes through the fragment view model, and its change signal brings the popover back.
 */
#include "editing/SnippetFragmentTagFooter.h"

#include "editing/Popover.h"
#include "editing/SnippetFragmentViewModel.h"
#include "foundation/Scheduler.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/ObjectValue.h"
#include "library/ManageSnippetTagsView.h"
#include "store/SnippetDetail.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// MARK: - TagCell

SnippetFragmentTagFooter::TagCell::TagCell(const ObjectRef<Tag>& tag, QWidget* parent)
    : QWidget(parent)
    , m_tag(tag)
{
    setFont(plimsworth::font(plimsworth::TextStyle::footnote));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString SnippetFragmentTagFooter::TagCell::text() const
{
    return m_tag->name().value_or(QString());
}

QColor SnippetFragmentTagFooter::TagCell::tagColor() const
{
    if (const std::optional<QString> hex = m_tag->color()) {
        return plimsworth::Color(*hex).toQColor();
    }
    return plimsworth::Color::secondaryLabel().toQColor();
}

QSize SnippetFragmentTagFooter::TagCell::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The extra 12 and 8 are the text margins of paintEvent(): 6 at each side, 4 above and below.
    // A name 40 wide in a font 14 high gives 52 by 22, which leaves the text its 40 by 14. Change
    // both places together, or the name no longer fits.
    return { metrics.horizontalAdvance(text()) + 12, metrics.height() + 8 };
}

void SnippetFragmentTagFooter::TagCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const qreal radius = bounds.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    painter.setClipPath(capsule);

    QColor fill = tagColor();
    fill.setAlphaF(0.1F);
    painter.fillPath(capsule, fill);

    QColor outline = tagColor();
    outline.setAlphaF(0.3F);
    QPen pen(outline, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // A pen 1 wide reaches half its width to either side of the path, so the path moves in by 0.5.
    // At a height of 22 it runs from 0.5 to 21.5 and the stroke covers 0 to 22, whole inside the
    // clip.
    const QRectF inset = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inset, inset.height() / 2, inset.height() / 2);

    painter.setPen(plimsworth::Color::label().toQColor());
    painter.drawText(bounds.adjusted(6, 4, -6, -4), Qt::AlignCenter, text());
}

// MARK: - Footer

QList<ObjectRef<Tag>> SnippetFragmentTagFooter::sortedTags(const Snippet& snippet)
{
    QList<ObjectRef<Tag>> tags = snippet.tags();
    std::stable_sort(tags.begin(), tags.end(), [](const ObjectRef<Tag>& a, const ObjectRef<Tag>& b) {
        // Both names are brought to NFC first, so an accented letter stored as one code point or
        // as a letter plus combining mark compares equal. Tags with equal names keep the order
        // snippet.tags() gave them.
        const QString left = a->name().value_or(QString()).normalized(QString::NormalizationForm_C);
        const QString right = b->name().value_or(QString()).normalized(QString::NormalizationForm_C);
        return plimsworth::compareByScalars(left, right) < 0;
    });
    return tags;
}

SnippetFragmentTagFooter::SnippetFragmentTagFooter(
    const ObjectRef<Snippet>& snippet, TagLoader& tagLoader, SnippetFragmentViewModel& vm, QWidget* parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_tagLoader(tagLoader)
    , m_vm(vm)
{
    setMaximumWidth(400);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_tagsButton = new QWidget(this);
    m_tagsButton->setCursor(Qt::PointingHandCursor);
    m_tagsButton->setToolTip(QStringLiteral("Tags"));
    auto* buttonLayout = new QHBoxLayout(m_tagsButton);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(4);
    auto* symbol = new QLabel(m_tagsButton);
    auto paintSymbol = [symbol] {
        symbol->setPixmap(plimsworth::SymbolIcons::icon("tag"_sym, plimsworth::Color::secondaryLabel())
                              .pixmap(QSize(14, 14), symbol->devicePixelRatioF()));
    };
    paintSymbol();
    // The pixmap has its colour baked in, so it is painted again when the appearance changes. With
    // the label as context, the connection ends with the label and the captured pointer is not
    // used afterwards.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, symbol, paintSymbol);
    m_tagsText = new QLabel(QStringLiteral("Tags"), m_tagsButton);
    buttonLayout->addWidget(symbol);
    buttonLayout->addWidget(m_tagsText);
    m_tagsButton->installEventFilter(this);
    symbol->installEventFilter(this);
    m_tagsText->installEventFilter(this);
    layout->addWidget(m_tagsButton);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(4, 4, 4, 4);
    // This stretch stays the last item: reload() inserts cells from index 0, ahead of it, and it
    // takes the spare width so that they keep to the left.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    layout->addWidget(m_scroll, 1);

    reload();
    observe();
    connect(&m_vm, &SnippetFragmentViewModel::showsManageTagsChanged, this, [this] {
        // Acts only on the change back to false, and only when the request started in this
        // footer's popover. The flag is then cleared, so one request reopens the popover once.
        if (m_vm.showsManageTags() || !m_reopensAfterManageTags) {
            return;
        }
        m_reopensAfterManageTags = false;
        // Once the sheet has gone, so the popover opens over the window and keeps the keyboard.
        QPointer<SnippetFragmentTagFooter> self(this);
        plimsworth::runOnMainQueue([self] {
            if (self && self->m_snippet && !self->m_snippet->isDeleted()) {
                self->setShowsEdit(true);
            }
        });
    });
}

void SnippetFragmentTagFooter::setSnippet(const ObjectRef<Snippet>& snippet)
{
    if (snippet.get() == m_snippet.get()) {
        return;
    }
    m_snippet = snippet;
    setShowsEdit(false);
    reload();
    observe();
}

void SnippetFragmentTagFooter::observe()
{
    // Dropping the old connection first keeps at most one alive, so a change does not run reload()
    // twice. A null snippet or one without a context ends up with no connection.
    disconnect(m_changes);
    if (m_snippet && m_snippet->managedObjectContext() != nullptr) {
        plimsworth::ManagedObjectContext* context = m_snippet->managedObjectContext();
        m_changes = connect(context, &plimsworth::ManagedObjectContext::objectsDidChange, this,
            [this, context](const plimsworth::ObjectChanges& changes) {
                // Typing changes only the body, which the footer does not show.
                if (!SnippetDetail::onlyBodiesChanged(changes, *context)) {
                    reload();
                }
            });
    }
}

QList<SnippetFragmentTagFooter::TagCell*> SnippetFragmentTagFooter::cells() const
{
    // Qt lists children in the order they were added, which is the tag order reload() created them
    // in; its comparison relies on that. Give m_row no other direct child widgets.
    return m_row->findChildren<TagCell*>(Qt::FindDirectChildrenOnly);
}

void SnippetFragmentTagFooter::reload()
{
    const QList<ObjectRef<Tag>> tags
        = m_snippet && !m_snippet->isDeleted() ? sortedTags(*m_snippet) : QList<ObjectRef<Tag>>();
    // The same tags in the same order: the cells stay (each follows its tag's name and colour),
    // so a change elsewhere, such as a title keystroke, lays nothing out again.
    QList<ObjectRef<Tag>> shown;
    for (const TagCell* cell : cells()) {
        shown.append(cell->tag());
    }
    if (shown == tags) {
        return;
    }
    for (TagCell* cell : cells()) {
        m_rowLayout->removeWidget(cell);
        // Deleted at once, not later: a cell waiting for deletion would still be a child of m_row
        // and turn up in cells().
        delete cell;
    }
    int index = 0;
    for (const ObjectRef<Tag>& tag : tags) {
        m_rowLayout->insertWidget(index++, new TagCell(tag, m_row), 0, Qt::AlignVCenter);
    }
}

void SnippetFragmentTagFooter::setShowsEdit(bool shows)
{
    if (shows == m_showsEdit) {
        return;
    }
    // Set before the popover is dismissed, so a closed signal that calls setShowsEdit(false) again
    // returns at the check above.
    m_showsEdit = shows;
    if (!shows) {
        Popover::dismiss(m_popover);
        return;
    }
    if (!m_snippet) {
        m_showsEdit = false;
        return;
    }
    QPointer<SnippetFragmentTagFooter> self(this);
    auto dismiss = [self] {
        if (self) {
            self->setShowsEdit(false);
        }
    };
    // "Manage Tags" opens a window-modal sheet, which closes this popover; it comes back when
    // the sheet is done, so the user carries on choosing tags where they were.
    auto showManageTags = [self] {
        if (self) {
            self->m_reopensAfterManageTags = true;
            self->m_vm.setShowsManageTags(true);
        }
    };
    QWidget* sheet = new ManageSnippetTagsView(m_snippet, m_tagLoader, showManageTags);
    m_popover = new Popover(QStringLiteral("Tags"), sheet, QSize(300, 400), this);
    // Resets m_showsEdit when the popover closes by other means than setShowsEdit(); otherwise the
    // next click would find it true and open nothing.
    connect(m_popover, &Popover::closed, this, dismiss);
    m_popover->showBelow(m_tagsText);
}

bool SnippetFragmentTagFooter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            setShowsEdit(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brindlet
