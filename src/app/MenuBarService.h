#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace brindlet {

struct Preference;

// The tray item and its popover with the quick note. The item exists exactly while the service
// holds one; its presence decides whether closing the last window quits and whether the app may
// leave the taskbar (see AppDelegate and MainManager).
//
//     MenuBarService::shared().update(Store::shared().preference());   // at start-up and on every
//                                                                       // change of showsInMenuBar
//
// The rules here need no display: the desktop's item is made by `makeItem` (the tray icon of
// TrayStatusItem in the app; a recorder in tests). When the desktop has no tray, `makeItem` gives
// nothing and the app runs without an item. Main thread only.
class MenuBarService : public QObject {
    Q_OBJECT
public:
    // What the desktop shows for the item: an icon in the tray that opens a popover.
    class StatusItem {
    public:
        virtual ~StatusItem() = default;
        // Makes the popover and its content (a new, empty quick note).
        virtual void makePopover() = 0;
        virtual bool hasPopover() const = 0;
        virtual bool isPopoverShown() const = 0;
        virtual void showPopover() = 0;
        virtual void closePopover() = 0;
        // A pinned popover stays open while the user works elsewhere; an unpinned one closes.
        virtual void setPinned(bool pinned) = 0;
    };
    using ItemFactory = std::function<std::unique_ptr<StatusItem>(MenuBarService&)>;

    static MenuBarService& shared();
    explicit MenuBarService(QObject* parent = nullptr);
    ~MenuBarService() override;

    bool pins() const { return m_pins; }
    // Stores the value and, when the popover exists, makes it stay open (pinned) or close when
    // the user works elsewhere (not pinned).
    void setPins(bool pins);

    // The item, or nullptr while there is none.
    StatusItem* statusItem() const { return m_statusItem.get(); }
    bool hasStatusItem() const { return m_statusItem != nullptr; }

    // Adds the item when `showsInMenuBar` is on and there is none; removes it (and its popover)
    // when it is off and there is one; otherwise nothing changes.
    void update(const Preference& preference);
    // Creates the item (nothing when the desktop has no tray).
    void makeStatusItem();
    // Creates the popover with a new quick note, unpinned.
    void makePopover();
    // The item's click: closes a shown popover, shows a closed one; nothing without popover.
    void togglePopover();
    // "Show Main Window": back into the taskbar, the main window to the front, the popover closed.
    void showMainWindow();

    // Makes the desktop's item; returns nullptr when the desktop has no tray.
    ItemFactory makeItem;

signals:
    void statusItemChanged(bool exists);
    void pinsChanged(bool pins);

private:
    bool m_pins = false;
    std::unique_ptr<StatusItem> m_statusItem;
};

} // namespace brindlet
