#pragma once

#include <QSize>
#include <QWidget>

namespace brindlet {

class MenuBarService;
class MenuBarView;
class MenuBarViewModel;

// The tray popover's content in a small window of its own, for desktops without a tray (the File
// menu's "Quick Note…" opens it). Closing (Esc and Ctrl+W too) only hides it: the note stays for
// the next opening, as the popover's does. Pinned, it stays above other windows.
class QuickNoteWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize { 400, 600 };

    // The window of the application, made on first use.
    static QuickNoteWindow& shared();
    explicit QuickNoteWindow(MenuBarService& service, QWidget* parent = nullptr);
    ~QuickNoteWindow() override;

    MenuBarView* view() const { return m_view; }
    MenuBarViewModel* viewModel() const { return m_model; }

    // Shows the window (in front, the keyboard in the note's title).
    void present();

private:
    void applyPins(bool pins);

    MenuBarViewModel* m_model;
    MenuBarView* m_view;
};

} // namespace brindlet
