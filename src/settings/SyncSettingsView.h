#pragma once

#include "settings/SettingsForm.h"

#include <functional>

class QCheckBox;
class QPushButton;

namespace plimsworth {
class SyncDetailView;
class TextLabel;
} // namespace plimsworth

namespace brindlet {

class Database;
class Store;
struct Preference;

// The "Sync" tab: the switch that mirrors the library ("Enable Folder Sync"; the preference's
// `enablesSync`), "Choose…" beside it for the mirror folder (the "mirrorFolder" user default)
// and, while the switch is on, the sync-status panel, whose "Sync Now" saves pending changes and
// reads the folder. The switch goes through Store::setEnablesSync, so the container is rebuilt
// once the switch has been still for the database's delay; a new folder attaches a new mirror.
class SyncSettingsView : public SettingsForm {
    Q_OBJECT
public:
    explicit SyncSettingsView(Store& store, QWidget* parent = nullptr);

    QCheckBox* syncSwitch() const { return m_switch; }
    QPushButton* chooseButton() const { return m_choose; }
    plimsworth::TextLabel* folderLabel() const { return m_folder; }
    // The panel; hidden while sync is off.
    plimsworth::SyncDetailView* detailView() const { return m_detail; }

    // Asks for a folder, starting at the current one; empty when cancelled. A dialog by default.
    std::function<QString(const QString& current)> folderChooser;

    // "Sync Now": saves the view context when it has changes (a failure is dropped and the
    // changes stay for the next save), then reads the mirror folder once.
    static void syncNow(Database& database);

private:
    void show(const Preference& preference);
    void chooseFolder();
    void showFolder();

    Store& m_store;
    QCheckBox* m_switch;
    QPushButton* m_choose;
    plimsworth::TextLabel* m_folder;
    plimsworth::SyncDetailView* m_detail;
};

} // namespace brindlet
