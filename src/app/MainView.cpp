/*
 * Lays out the main columns and connects them to application-wide services. Preference changes
 * flow from the store into preferenceChanged(), which updates the tray item and the colour scheme,
 * while store notifications and the view being shown lead to reloadLoaders(). The outgoing calls
 * go through replaceable function members, and an empty one is skipped.
 */
#include "app/MainView.h"

#include "app/MenuBarService.h"
#include "app/RegularView.h"
#include "foundation/NotificationCenter.h"
#include "preferences/Store.h"
#include "store/FolderLoader.h"
#include "store/StoreNotifications.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Toaster.h"
#include "ui-kit/ToasterView.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace brindlet {

// m_showsInMenuBar starts from the current preference, so the first change signal is compared with
// the state at construction. The tray service is not called here; only the appearance is applied
// at once.
MainView::MainView(Store& store, QWidget* parent)
    : QWidget(parent)
    , menuBarUpdate([](const Preference& preference) { MenuBarService::shared().update(preference); })
    , loadTags([] { TagLoader::shared().load(); })
    , loadFolders([] { FolderLoader::shared().load(); })
    , m_store(store)
    , m_regular(new RegularView(store, this))
    , m_showsInMenuBar(store.preference().showsInMenuBar)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The columns take all spare height: a notice put above them (UnsavedWorkAlert) keeps the
    // height its lines need.
    layout->addWidget(m_regular, 1);
    plimsworth::toaster(this, plimsworth::Toaster::shared());

    connect(&store, &Store::preferenceChanged, this, &MainView::preferenceChanged);
    auto& center = plimsworth::NotificationCenter::shared();
    center.observe(StoreNotifications::didBackup, this, [this] { reloadLoaders(); });
    center.observe(StoreNotifications::didSetupContainer, this, [this] { reloadLoaders(); });
    applyAppearance(store.preference());
}

void MainView::updateMenuBar()
{
    if (menuBarUpdate) {
        menuBarUpdate(m_store.preference());
    }
}

void MainView::reloadLoaders()
{
    if (loadTags) {
        loadTags();
    }
    if (loadFolders) {
        loadFolders();
    }
}

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only a show made by the program reloads the lists.
    if (!event->spontaneous()) {
        reloadLoaders();
    }
}

void MainView::preferenceChanged(const Preference& preference)
{
    if (preference.showsInMenuBar != m_showsInMenuBar) {
        // Remembered before the call, so that a preference change raised during the update does
        // not start the same update again.
        m_showsInMenuBar = preference.showsInMenuBar;
        updateMenuBar();
    }
    applyAppearance(preference);
}

void MainView::applyAppearance(const Preference& preference)
{
    using Scheme = plimsworth::Appearance::Scheme;
    // Stays empty for any other appearance, and an empty value means no forced scheme.
    std::optional<Scheme> forced;
    if (preference.appearance() == Preference::Appearance::dark) {
        forced = Scheme::dark;
    } else if (preference.appearance() == Preference::Appearance::light) {
        forced = Scheme::light;
    }
    // The signal arrives for changes to other preference fields too, so the shared appearance is
    // set only when the value differs.
    if (plimsworth::Appearance::shared().forced() != forced) {
        plimsworth::Appearance::shared().setForced(forced);
    }
}

} // namespace brindlet
