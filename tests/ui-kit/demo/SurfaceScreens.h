#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

namespace plimsworth {
class AccentColorsView;
class GifView;
class HUDView;
class MacNavigationBar;
class MenuHandler;
class MoreAppsView;
} // namespace plimsworth

// Demo pages of the UI kit's library pieces: small views, the catalogue list and the desktop
// helpers. Each page is plain content for a tab of the demo window.

// The navigation bar with a menu, the dismiss button in a sheet, the animated image, corner
// shapes, the HUD, the accent colours and the gradients.
class ViewsScreen : public QWidget {
public:
    explicit ViewsScreen(QWidget* parent = nullptr);
    ~ViewsScreen() override;

    plimsworth::MacNavigationBar* bar() const { return m_bar; }
    plimsworth::MenuHandler& menu() { return *m_menu; }
    plimsworth::GifView* gif() const { return m_gif; }
    plimsworth::HUDView* hud() const { return m_hud; }
    plimsworth::AccentColorsView* accentColors() const { return m_accent; }
    QLabel* status() const { return m_status; }
    // Opens the sample sheet (window-modal) with its dismiss button.
    QWidget* openSheet();

private:
    plimsworth::MacNavigationBar* m_bar = nullptr;
    std::unique_ptr<plimsworth::MenuHandler> m_menu;
    plimsworth::GifView* m_gif = nullptr;
    plimsworth::HUDView* m_hud = nullptr;
    plimsworth::AccentColorsView* m_accent = nullptr;
    QLabel* m_status = nullptr;
    std::optional<QString> m_hex;
};

// The "More Apps" list; its icons are put into the image cache first, so nothing is fetched.
class CatalogueScreen : public QWidget {
public:
    explicit CatalogueScreen(QWidget* parent = nullptr);
    plimsworth::MoreAppsView* list() const { return m_list; }
    QLabel* opened() const { return m_opened; }

private:
    plimsworth::MoreAppsView* m_list;
    QLabel* m_opened;
};

// The window list, the accessibility element under the pointer, the command runner, a
// `defaults` read and two holders of one injected value.
class SystemScreen : public QWidget {
public:
    explicit SystemScreen(QWidget* parent = nullptr);

    void refreshWindows();
    void readElement();
    void runCommand();
    void readDefaults();

    QTreeWidget* windows() const { return m_windows; }
    QLabel* element() const { return m_element; }
    QLineEdit* command() const { return m_command; }
    QLabel* output() const { return m_output; }
    QLabel* defaultsResult() const { return m_defaultsResult; }
    QSpinBox* injectedEditor() const { return m_injectedEditor; }
    QLabel* injectedReader() const { return m_injectedReader; }

private:
    QTreeWidget* m_windows;
    QLabel* m_element;
    QLineEdit* m_command;
    QLabel* m_output;
    QLineEdit* m_domain;
    QLineEdit* m_key;
    QLabel* m_defaultsResult;
    QSpinBox* m_injectedEditor;
    QLabel* m_injectedReader;
};
