#pragma once

#include <QWidget>

#include <functional>

namespace brindlet {

class RegularView;
class Store;
struct Preference;

// The root of the main window. It holds the three columns (RegularView) and keeps the window in
// step with the application state:
// - a change of `showsInMenuBar` (and of no other preference field) adds or removes the tray item;
// - the tag and folder lists reload when the view comes on screen, after every new store
//   ("didSetupContainer") and after every restored backup ("didBackup"): tags first, then folders;
// - the preference's appearance forces dark or light, or follows the desktop;
// - the shared toaster's toasts show over the window.
class MainView : public QWidget {
    Q_OBJECT
public:
    explicit MainView(Store& store, QWidget* parent = nullptr);

    RegularView* regularView() const { return m_regular; }

    // Hands the current preference to the tray item's service.
    void updateMenuBar();
    // Tags, then folders.
    void reloadLoaders();

    // What updateMenuBar() and reloadLoaders() do: the shared services by default.
    std::function<void(const Preference&)> menuBarUpdate;
    std::function<void()> loadTags;
    std::function<void()> loadFolders;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void preferenceChanged(const Preference& preference);
    void applyAppearance(const Preference& preference);

    Store& m_store;
    RegularView* m_regular;
    bool m_showsInMenuBar;
};

} // namespace brindlet
