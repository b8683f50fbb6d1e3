#include "app/SidebarFoldersSection.h"

#include "app/state/RegularViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "snippets/store/Database.h"
#include "snippets/store/FolderLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>

namespace brindlet {

using namespace plimsworth::symbol_literals;

SidebarFoldersSection::SidebarFoldersSection(
    FolderLoader& folderLoader, Database& database, RegularViewModel& vm, QObject* parent)
    : QObject(parent)
    , m_folderLoader(folderLoader)
    , m_database(database)
    , m_vm(vm)
{
}

int SidebarFoldersSection::depth(const Folder& folder)
{
    int steps = 0;
    QSet<const Folder*> seen { &folder };
    for (ObjectRef<Folder> parent = folder.parent(); parent && !seen.contains(parent.get());
         parent = parent->parent()) {
        seen.insert(parent.get());
        ++steps;
    }
    return steps;
}

void SidebarFoldersSection::showNewFolder()
{
    m_showsEditFolder = true;
    emit folderSheetRequested(nullptr);
}

void SidebarFoldersSection::editFolder(const ObjectRef<Folder>& folder)
{
    if (!folder) {
        return;
    }
    m_editedFolder = folder;
    emit folderSheetRequested(folder);
}

void SidebarFoldersSection::folderSheetClosed()
{
    m_showsEditFolder = false;
    m_editedFolder = nullptr;
}

bool SidebarFoldersSection::moveFolder(const ObjectRef<Folder>& folder, const ObjectRef<Folder>& destination)
{
    if (!folder || !destination || destination->isDescendant(*folder)) {
        return false;
    }
    destination->addSubFoldersObject(folder);
    m_folderLoader.load();
    return true;
}

void SidebarFoldersSection::deleteFolder(const ObjectRef<Folder>& folder)
{
    const auto context = m_database.container() ? m_database.viewContext() : nullptr;
    if (!context || !folder) {
        return;
    }
    context->deleteObject(folder.get());
    m_vm.selectAllIfSelectedGroupDeleted();
}

SidebarFolderCell::SidebarFolderCell(ObjectRef<Folder> folder, QWidget* parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    const auto paintIcon = [icon] {
        icon->setPixmap(QPixmap::fromImage(plimsworth::SymbolIcons::image(
            "folder"_sym, QSize(16, 16), plimsworth::Color::accentColor().toQColor(), icon->devicePixelRatioF())));
    };
    paintIcon();
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, icon, paintIcon);
    row->addWidget(icon);
    // Long names end in an ellipsis, so what follows them stays in view at any width.
    m_name = new plimsworth::TextLabel(QString(), this);
    m_name->setMaxLines(1);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    refresh();
}

QString SidebarFolderCell::name() const
{
    return m_name->text();
}

void SidebarFolderCell::refresh()
{
    m_name->setText(m_folder && !m_folder->isDeleted() ? m_folder->name().value_or(QString()) : QString());
}

} // namespace brindlet
