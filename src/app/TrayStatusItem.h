#pragma once

#include "app/MenuBarPopover.h"
#include "app/MenuBarService.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QIcon;
class QSystemTrayIcon;

namespace brindlet {

// The tray item as the desktop shows it: an icon in the system tray (StatusNotifierItem or XEmbed)
// whose click opens the popover with the quick note.
class TrayStatusItem : public QObject, public MenuBarService::StatusItem {
    Q_OBJECT
public:
    // The item for `service`, or nullptr when the desktop has no system tray (or the program has
    // no widgets).
    static std::unique_ptr<MenuBarService::StatusItem> make(MenuBarService& service);

    explicit TrayStatusItem(MenuBarService& service);
    ~TrayStatusItem() override;

    QSystemTrayIcon* trayIcon() const { return m_icon; }
    MenuBarPopover* popover() const { return m_popover; }

    void makePopover() override;
    bool hasPopover() const override { return m_popover != nullptr; }
    bool isPopoverShown() const override;
    void showPopover() override;
    void closePopover() override;
    void setPinned(bool pinned) override;

    // The image "menuBarIcon" at 17 x 17, drawn in the text colour of the desktop's scheme;
    // a null icon when the image is missing.
    static QIcon menuBarIcon();

private:
    MenuBarService& m_service;
    QSystemTrayIcon* m_icon;
    QPointer<MenuBarPopover> m_popover;
};

} // namespace brindlet
