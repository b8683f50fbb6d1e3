/*
 * Lays the main window out as a horizontal splitter whose columns are built on the same navigation
 * model, m_vm, and so share its state.
 */
#include "app/RegularView.h"

#include "app/RegularContentView.h"
#include "app/RegularDetailView.h"
#include "app/Sidebar.h"
#include "store/FolderLoader.h"
#include "store/TagLoader.h"

namespace brindlet {

RegularView::RegularView(Store& store, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_sidebar(new Sidebar(m_vm, FolderLoader::shared(), TagLoader::shared(), this))
    , m_content(new RegularContentView(m_vm, store, this))
    , m_detail(new RegularDetailView(m_vm, store, this))
{
    // The style sheet below selects the handles by this name; change both together.
    setObjectName(QStringLiteral("RegularView"));
    setChildrenCollapsible(false);
    setHandleWidth(1);
    setStyleSheet(QStringLiteral("QSplitter#RegularView::handle { background: palette(mid); }"));
    m_sidebar->setMinimumWidth(250);
    m_content->setMinimumWidth(280);
    m_detail->setMinimumWidth(360);
    addWidget(m_sidebar);
    addWidget(m_content);
    addWidget(m_detail);
    // Indexes follow the addWidget() order: extra width goes to the detail column.
    setStretchFactor(0, 0);
    setStretchFactor(1, 0);
    setStretchFactor(2, 1);
    setSizes({ 260, 340, 700 });
}

RegularView::~RegularView() = default;

void RegularView::toggleSidebar()
{
    m_sidebar->setVisible(!m_sidebar->isVisible());
}

} // namespace brindlet
