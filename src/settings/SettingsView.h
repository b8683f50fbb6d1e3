#pragma once

#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace brindlet {

class BackupService;
class Database;
class Store;

// The settings: five tabs, each a button with its symbol over its title, over the page of the
// tab chosen: "General", "Text Editing", "Sync", "Shortcuts", "Backup". Never wider than 400 nor
// lower than 300. Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+PgDown and Ctrl+PgUp) move between tabs;
// Ctrl+W and Esc close the window.
//
//     SettingsView::showWindow();   // the one settings window, made on first use
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // The tabs of the shared store, backup service and database.
    explicit SettingsView(QWidget* parent = nullptr);
    SettingsView(Store& store, BackupService& backups, Database& database, QWidget* parent = nullptr);

    // Shows the one settings window (made on first use), in front and focused.
    static void showWindow();
    // Makes `view` a window of its own: "Settings", 400 x 600, centred on the screen, closed (and
    // deleted) by Ctrl+W or Esc.
    static void makeWindow(SettingsView& view);
    // The settings window, or nullptr before showWindow().
    static QWidget* settingsWindow();

    QStackedWidget* pages() const { return m_pages; }
    QList<QToolButton*> tabButtons() const { return m_tabs; }
    int currentTab() const;
    void setCurrentTab(int index);

private:
    void addTab(const QString& title, const QString& symbol, QWidget* page);

    QStackedWidget* m_pages;
    QButtonGroup* m_group;
    QList<QToolButton*> m_tabs;
};

} // namespace brindlet
