/*
 * Runs the tag sheet as a stack of two pages: a list page built once, and an editor page built for
 * each tag opened and dropped when the list returns. Chips are not patched in place: a change of
 * search text, the loader's tagsChanged, a removal and the return from the editor all end in
 * reloadChips(), which rebuilds them from filteredTags() and then updates the Add button. The
 * three editor pointers are set and cleared together, and a null m_editorPage means that the list
 * is showing.
 */
#include "library/ManageTagsView.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "library/EditTagView.h"
#include "library/SheetNavigationBar.h"
#include "library/TagCell.h"
#include "library/TagSearch.h"
#include "store/Database.h"
#include "store/TagLoader.h"
#include "ui-kit/FlowLayout.h"
#include "ui-kit/SearchField.h"
#include "ui-kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {
constexpr int kStandardMargin = 16;
} // namespace

ManageTagsView::ManageTagsView(QWidget* parent)
    : ManageTagsView(TagLoader::shared(), Database::shared(), parent)
{
}

ManageTagsView::ManageTagsView(TagLoader& tagLoader, Database& database, QWidget* parent)
    : QDialog(parent)
    , m_tagLoader(tagLoader)
    , m_database(database)
{
    setWindowTitle(QStringLiteral("Tags"));
    setFixedSize(300, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    buildListPage();

    connect(&m_tagLoader, &TagLoader::tagsChanged, this, [this] { reloadChips(); });
    // The list page has to exist by now, because reloadChips() reads m_search, fills m_chipArea
    // and switches m_addButton. The signal reports later changes only, so the first chips need
    // this direct call.
    reloadChips();
    m_search->setFocus();
}

ManageTagsView::~ManageTagsView() = default;

ManageTagsView* ManageTagsView::present(QWidget* window, std::function<void()> onDismiss)
{
    auto* sheet = new ManageTagsView(window != nullptr ? window->window() : nullptr);
    // The sheet deletes itself once it closes, so the returned pointer is good only until then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Without a window there is no parent to be modal over, so the sheet blocks the whole
    // application instead.
    sheet->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    if (onDismiss) {
        // finished() follows accept() and reject() alike, so OK and Escape both get here. An empty
        // handler is not connected, since calling an empty std::function throws.
        connect(sheet, &QDialog::finished, sheet, [onDismiss = std::move(onDismiss)] { onDismiss(); });
    }
    // open() returns at once, unlike exec(), so callers learn of the closing through onDismiss.
    sheet->open();
    return sheet;
}

void ManageTagsView::buildListPage()
{
    m_listPage = new QWidget(m_stack);
    auto* pageLayout = new QVBoxLayout(m_listPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    auto* bar = new SheetNavigationBar(QStringLiteral("Tags"), m_listPage);
    m_okButton = bar->addButton(QStringLiteral("OK"));
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    pageLayout->addWidget(bar);

    auto* scroll = new QScrollArea(m_listPage);
    // The content takes the width of the viewport, so chips wrap onto new rows instead of running
    // off sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(kStandardMargin, kStandardMargin, kStandardMargin, kStandardMargin);
    contentLayout->setSpacing(kStandardMargin);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new plimsworth::SearchField(QStringLiteral("Tag name"), content);
    m_addButton = new QPushButton(QStringLiteral("Add"), content);
    m_addButton->setDefault(true);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_addButton);
    contentLayout->addLayout(searchRow);

    m_chipArea = new QWidget(content);
    // Passing m_chipArea as the parent installs the layout on it, which is what makes layout()
    // usable on the next line and in reloadChips().
    new plimsworth::FlowLayout(Qt::AlignLeft | Qt::AlignTop, 0.0, m_chipArea);
    m_chipArea->layout()->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_chipArea);
    // The stretch takes the spare height, which keeps the search row and a short set of chips at
    // the top.
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    pageLayout->addWidget(scroll, 1);
    m_stack->addWidget(m_listPage);

    connect(m_search, &QLineEdit::textChanged, this, [this] { reloadChips(); });
    // The line edit emits returnPressed whether or not the Add button is enabled, so this route
    // has to test canAddTag() itself.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (canAddTag()) {
            addTag();
        }
    });
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (canAddTag()) {
            addTag();
        }
    });
}

QString ManageTagsView::searchText() const
{
    return m_search->text();
}

void ManageTagsView::setSearchText(const QString& text)
{
    m_search->setText(text);
}

// Both the chips and canAddTag() use this list, so a tag deleted a moment ago neither keeps a chip
// nor counts when the typed name is checked.
QList<ObjectRef<Tag>> ManageTagsView::filteredTags() const
{
    // A tag removed here leaves the loader's list only on a later turn.
    QList<ObjectRef<Tag>> live;
    for (const ObjectRef<Tag>& tag : m_tagLoader.tags()) {
        if (!tag->isDeleted()) {
            live.append(tag);
        }
    }
    return TagSearch::filtered(live, m_search->text());
}

bool ManageTagsView::canAddTag() const
{
    return TagSearch::canAdd(filteredTags(), m_search->text());
}

void ManageTagsView::addTag()
{
    m_tagLoader.create(m_search->text());
    // Clearing comes last because the name is read from the field. The textChanged it emits
    // rebuilds the chips for an empty search and updates the Add button; the new tag can also
    // arrive later through tagsChanged.
    m_search->clear();
}

void ManageTagsView::removeTag(const ObjectRef<Tag>& tag)
{
    const auto context = m_database.viewContext();
    if (!context || !tag) {
        return;
    }
    context->deleteObject(tag.get());
    // The loader republishes on a later turn; the chip goes at once.
    reloadChips();
}

void ManageTagsView::reloadChips()
{
    for (TagCell* chip : std::as_const(m_chips)) {
        // deleteLater() is needed because a rebuild can start inside a chip's own signal, as when
        // Remove is chosen from its context menu. Until the event loop deletes it, the old chip
        // would stay on screen beside its replacement, so it is hidden now.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    const QList<ObjectRef<Tag>> tags = filteredTags();
    for (const ObjectRef<Tag>& tag : tags) {
        auto* chip = new TagCell(tag, true, m_chipArea);
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambda holds its own reference to the tag, as the list being walked here is gone by
        // the time of a click.
        connect(chip, &TagCell::clicked, this, [this, tag] { showEditor(tag); });
        connect(chip, &QWidget::customContextMenuRequested, this,
            [this, chip](const QPoint& position) { showChipMenu(chip, position); });
        m_chipArea->layout()->addWidget(chip);
        m_chips.append(chip);
    }
    m_chipArea->updateGeometry();
    // Whether a tag can be added depends on the tags as well as on the text, so every rebuild
    // checks it again.
    updateAddButton();
}

void ManageTagsView::updateAddButton()
{
    m_addButton->setEnabled(canAddTag());
}

QMenu* ManageTagsView::makeChipMenu(const ObjectRef<Tag>& tag)
{
    auto* menu = new QMenu(this);
    QAction* remove = menu->addAction(plimsworth::SymbolIcons::icon("trash"_sym), QStringLiteral("Remove"));
    connect(remove, &QAction::triggered, this, [this, tag] { removeTag(tag); });
    return menu;
}

void ManageTagsView::showChipMenu(TagCell* chip, const QPoint& position)
{
    // The menu is a child of the sheet but is deleted here after use; otherwise one would pile up
    // for each right click.
    std::unique_ptr<QMenu> menu(makeChipMenu(chip->tag()));
    // The position is mapped before exec() starts its own event loop, and the Remove action holds
    // its own tag reference. Nothing here reads the chip after that, when a rebuild may already
    // have discarded it.
    menu->exec(chip->mapToGlobal(position));
}

void ManageTagsView::showEditor(const ObjectRef<Tag>& tag)
{
    // An editor that is still open is closed through showList() first, so that its name is written
    // and its page released before the pointers are replaced.
    if (m_editorPage != nullptr) {
        showList();
    }
    m_editorPage = new QWidget(m_stack);
    auto* pageLayout = new QVBoxLayout(m_editorPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    m_editorBar = new SheetNavigationBar(tag->name().value_or(QString()), m_editorPage);
    m_editorBar->showBackButton(QStringLiteral("Tags"));
    connect(m_editorBar, &SheetNavigationBar::backRequested, this, [this] { showList(); });
    QPushButton* ok = m_editorBar->addButton(QStringLiteral("OK"));
    // OK closes the whole sheet from here; the back button is the way to the list.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    pageLayout->addWidget(m_editorBar);
    m_editor = new EditTagView(tag, m_editorPage);
    // The bar received the tag's name only once, so this connection keeps its title in step with
    // the editor.
    connect(m_editor, &EditTagView::titleChanged, m_editorBar, &SheetNavigationBar::setTitle);
    pageLayout->addWidget(m_editor, 1);
    m_stack->addWidget(m_editorPage);
    m_stack->setCurrentWidget(m_editorPage);
    m_editor->nameField()->setFocus();
}

void ManageTagsView::showList()
{
    // With no editor open this does nothing: no rebuild, and the focus stays where it is.
    if (m_editorPage == nullptr) {
        return;
    }
    // Leaving the editor's page writes its name into the tag.
    m_stack->setCurrentWidget(m_listPage);
    QWidget* page = m_editorPage;
    m_editorPage = nullptr;
    m_editorBar = nullptr;
    m_editor = nullptr;
    m_stack->removeWidget(page);
    // The back button sits in this page and its signal may still be running, so the page must not
    // be deleted on the spot.
    page->deleteLater();
    // The name may have changed in the editor, and with it whether the tag matches the search and
    // where it is sorted.
    reloadChips();
    m_search->setFocus();
}

} // namespace brindlet
