#pragma once

#include "settings/SettingsForm.h"

class QCheckBox;

namespace plimsworth {
class SyncDetailView;
}

namespace brindlet {

class Store;
struct Preference;

// The "Sync" tab: the switch that mirrors the library ("Enable Folder Sync"; the preference's
// `enablesSync`) and, while it is on, the sync-status panel, whose "Sync Now" saves pending
// changes. The switch goes through Store::setEnablesSync, so the container is rebuilt once the
// switch has been still for the database's delay.
class SyncSettingsView : public SettingsForm {
    Q_OBJECT
public:
    explicit SyncSettingsView(Store& store, QWidget* parent = nullptr);

    QCheckBox* syncSwitch() const { return m_switch; }
    // The panel; hidden while sync is off.
    plimsworth::SyncDetailView* detailView() const { return m_detail; }

    // "Sync Now": saves the view context when it has changes; a failure is dropped and the
    // changes stay for the next save.
    static void syncNow();

private:
    void show(const Preference& preference);

    Store& m_store;
    QCheckBox* m_switch;
    plimsworth::SyncDetailView* m_detail;
};

} // namespace brindlet
