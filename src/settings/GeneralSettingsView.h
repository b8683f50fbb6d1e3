#pragma once

#include "settings/SettingsForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;

namespace brindlet {

class Store;
struct Preference;

// The "General" tab: launch at login (the desktop's autostart entry), the tray item, hiding from
// the taskbar while the tray item exists ("Hide in Dock", shown only while the tray item is on),
// the colour appearance, and "Check for Updates".
class GeneralSettingsView : public SettingsForm {
    Q_OBJECT
public:
    explicit GeneralSettingsView(Store& store, QWidget* parent = nullptr);

    // What "Check for Updates" does; set at start-up by the application (the button is disabled
    // until then).
    static void setCheckForUpdates(std::function<void()> action);

    QCheckBox* launchAtLoginSwitch() const { return m_launchAtLogin; }
    QCheckBox* showsInMenuBarSwitch() const { return m_showsInMenuBar; }
    QCheckBox* hideDockSwitch() const { return m_hideDock; }
    QComboBox* appearancePicker() const { return m_appearance; }
    QPushButton* checkForUpdatesButton() const { return m_checkForUpdates; }
    // Whether the "Hide in Dock" row is part of the form now.
    bool showsHideDockRow() const;

protected:
    // The autostart entry is read again each time the tab comes up.
    void showEvent(QShowEvent* event) override;

private:
    void show(const Preference& preference);
    void showLaunchAtLogin();
    void switchLaunchAtLogin(bool on);

    Store& m_store;
    QFormLayout* m_rows;
    QCheckBox* m_launchAtLogin;
    QCheckBox* m_showsInMenuBar;
    QCheckBox* m_hideDock;
    QComboBox* m_appearance;
    QPushButton* m_checkForUpdates;
};

} // namespace brindlet
