#include "app/SidebarTagsSection.h"

#include "app/state/RegularViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "snippets/store/Database.h"
#include "snippets/store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;

SidebarTagsSection::SidebarTagsSection(TagLoader& tagLoader, Database& database, RegularViewModel& vm, QObject* parent)
    : QObject(parent)
    , m_tagLoader(tagLoader)
    , m_database(database)
    , m_vm(vm)
{
}

void SidebarTagsSection::showManageTags()
{
    m_vm.setShowsManageTags(true);
}

void SidebarTagsSection::deleteTag(const ObjectRef<Tag>& tag)
{
    const auto context = m_database.container() ? m_database.viewContext() : nullptr;
    if (!context || !tag) {
        return;
    }
    context->deleteObject(tag.get());
    m_vm.selectAllIfSelectedGroupDeleted();
}

SidebarTagRow::SidebarTagRow(ObjectRef<Tag> tag, QWidget* parent)
    : QWidget(parent)
    , m_tag(std::move(tag))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setFixedWidth(20);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);
    // Long names end in an ellipsis, so what follows them stays in view at any width.
    m_name = new plimsworth::TextLabel(QString(), this);
    m_name->setMaxLines(1);
    row->addWidget(m_name, 1, Qt::AlignVCenter);
    m_count = new QLabel(this);
    m_count->setFont(plimsworth::font(plimsworth::TextStyle::caption));
    row->addWidget(m_count);
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &SidebarTagRow::refresh);
    refresh();
}

QString SidebarTagRow::name() const
{
    return m_name->text();
}

QString SidebarTagRow::countText() const
{
    return m_count->isVisibleTo(this) ? m_count->text() : QString();
}

QColor SidebarTagRow::symbolColor() const
{
    const std::optional<QString> hex = m_tag && !m_tag->isDeleted() ? m_tag->color() : std::nullopt;
    return hex ? Color(*hex).toQColor() : Color::secondaryLabel().toQColor();
}

void SidebarTagRow::refresh()
{
    const bool alive = m_tag && !m_tag->isDeleted();
    m_icon->setPixmap(QPixmap::fromImage(
        plimsworth::SymbolIcons::image("tag.fill"_sym, QSize(15, 15), symbolColor(), m_icon->devicePixelRatioF())));
    m_name->setText(alive ? m_tag->name().value_or(QString()) : QString());
    const qsizetype count = alive ? m_tag->snippets().size() : 0;
    m_count->setText(count > 0 ? QString::number(count) : QString());
    m_count->setVisible(count > 0);
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, Color::secondaryLabel().toQColor());
    m_count->setPalette(palette);
}

} // namespace brindlet
