/*
 * Fills a tool button's popup menu once from the list of services and connects each item to
 * perform its service.
 */
#include "library/ShareButton.h"

#include "ui-kit/SymbolIcons.h"

#include <QMenu>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ShareButton::ShareButton(std::function<QString()> onContent, QWidget* parent)
    : QToolButton(parent)
    , m_onContent(std::move(onContent))
{
    setIcon(plimsworth::SymbolIcons::icon("square.and.arrow.up"_sym));
    setIconSize(QSize(18, 18));
    setToolTip(QStringLiteral("Share"));
    setAccessibleName(QStringLiteral("Share"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* menu = new QMenu(this);
    for (const SharingService& service : sharingServices()) {
        QAction* action = menu->addAction(plimsworth::SymbolIcons::icon(service.symbol()), service.title());
        // The service is copied into the handler, while both callbacks are read through this, so a
        // file name set after construction still counts. Without a content callback the text is
        // empty.
        connect(action, &QAction::triggered, this, [this, service] {
            service.perform(m_onContent ? m_onContent() : QString(),
                m_onFileName ? m_onFileName() : SharingService::untitledFileName());
        });
    }
    setMenu(menu);
}

} // namespace brindlet
