/*
 * Draws the loader's tags as chips and keeps them in step with a snippet through two signals. A
 * change of the tag list runs reloadChips(), which replaces all the chips; a change in the
 * snippet's context runs updateSelection(), which only switches the selected state of the existing
 * ones. A click goes through toggleTag(), which changes the snippet and then refreshes the
 * selection. Without a snippet the chips are still listed, but none is selected and clicks do
 * nothing.
 */
#include "library/ManageSnippetTagsView.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "library/TagCell.h"
#include "library/TagSearch.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/FlowLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brindlet {

namespace {
constexpr int kStandardMargin = 16;
} // namespace

ManageSnippetTagsView::ManageSnippetTagsView(
    ObjectRef<Snippet> snippet, TagLoader& tagLoader, std::function<void()> showManageTags, QWidget* parent)
    : QWidget(parent)
    , m_snippet(std::move(snippet))
    , m_tagLoader(tagLoader)
    , m_showManageTags(std::move(showManageTags))
{
    // The empty-state text lies over the whole stack, in the same grid cell.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QWidget(this);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(kStandardMargin, kStandardMargin, kStandardMargin, kStandardMargin);
    layout->setSpacing(8);

    auto* scroll = new QScrollArea(stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea = new QWidget(scroll);
    auto* flow = new plimsworth::FlowLayout(Qt::AlignLeft | Qt::AlignTop, 0.0, m_chipArea);
    flow->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_chipArea);
    layout->addWidget(scroll, 1);

    m_manageButton = new QPushButton(QStringLiteral("Manage Tags"), stack);
    // Inside a dialog, a push button is otherwise an automatic default that Return can press.
    m_manageButton->setAutoDefault(false);
    connect(m_manageButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a view made without a callback ignores the
        // click.
        if (m_showManageTags) {
            m_showManageTags();
        }
    });
    layout->addWidget(m_manageButton, 0, Qt::AlignHCenter);
    grid->addWidget(stack, 0, 0);

    m_emptyLabel = new QLabel(QStringLiteral("No tags found"), this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    // The label shares the grid cell with the stack, so mouse events must pass through it to what
    // lies beneath.
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto tintEmptyLabel = [this] {
        QPalette colors = m_emptyLabel->palette();
        colors.setColor(QPalette::WindowText, plimsworth::Color::secondaryLabel().toQColor());
        m_emptyLabel->setPalette(colors);
    };
    tintEmptyLabel();
    // The palette holds a fixed colour, so it is computed again on each appearance change. With
    // the label as context, the connection ends when the label is destroyed.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, m_emptyLabel, tintEmptyLabel);
    grid->addWidget(m_emptyLabel, 0, 0, Qt::AlignCenter);

    connect(&m_tagLoader, &TagLoader::tagsChanged, this, [this] { reloadChips(); });
    if (m_snippet) {
        if (auto* context = m_snippet->managedObjectContext()) {
            connect(context, &plimsworth::ManagedObjectContext::objectsDidChange, this,
                [this](const plimsworth::ObjectChanges&) { updateSelection(); });
        }
    }
    reloadChips();
}

void ManageSnippetTagsView::toggleTag(const ObjectRef<Tag>& tag)
{
    if (!m_snippet || !tag) {
        return;
    }
    TagCell* drawn = nullptr;
    for (TagCell* chip : std::as_const(m_chips)) {
        if (chip->tag() == tag) {
            drawn = chip;
            break;
        }
    }
    // The drawn state decides, so a click does what the user saw: a chip still drawn selected
    // removes its tag, even if the snippet has just lost it. The snippet's own tags are asked only
    // when no chip shows the tag.
    const bool wasSelected = drawn != nullptr ? drawn->isSelected() : m_snippet->tags().contains(tag);
    if (wasSelected) {
        m_snippet->removeTagsObject(tag);
    } else {
        m_snippet->addTagsObject(tag);
    }
    // Redraws at once instead of relying on the context's signal.
    updateSelection();
}

void ManageSnippetTagsView::reloadChips()
{
    for (TagCell* chip : std::as_const(m_chips)) {
        // deleteLater() acts only after control returns to the event loop, so the old chips are
        // hidden now to keep them from showing beside the new ones.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    QList<ObjectRef<Tag>> tags;
    for (const ObjectRef<Tag>& tag : m_tagLoader.tags()) {
        // The loader's list can still hold a tag marked as deleted; it gets no chip.
        if (!tag->isDeleted()) {
            tags.append(tag);
        }
    }
    const QList<ObjectRef<Tag>> carried = m_snippet ? m_snippet->tags() : QList<ObjectRef<Tag>>();
    for (const ObjectRef<Tag>& tag : TagSearch::sorted(tags)) {
        auto* chip = new TagCell(tag, carried.contains(tag), m_chipArea);
        // The tag is captured by value, so the handler does not depend on the loop variable or the
        // list.
        connect(chip, &TagCell::clicked, this, [this, tag] { toggleTag(tag); });
        m_chipArea->layout()->addWidget(chip);
        m_chips.append(chip);
    }
    // Judged by the chips and not by the loader's list, so the text also appears when every listed
    // tag is deleted.
    m_emptyLabel->setVisible(m_chips.isEmpty());
    m_chipArea->updateGeometry();
}

void ManageSnippetTagsView::updateSelection()
{
    const QList<ObjectRef<Tag>> carried = m_snippet ? m_snippet->tags() : QList<ObjectRef<Tag>>();
    for (TagCell* chip : std::as_const(m_chips)) {
        chip->setSelected(carried.contains(chip->tag()));
    }
}

} // namespace brindlet
