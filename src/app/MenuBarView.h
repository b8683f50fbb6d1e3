#pragma once

#include <QWidget>

class QMenu;
class QToolButton;

namespace brindlet {

class MenuBarService;
class MenuBarViewModel;
class QuickNoteView;

// The popover's content, top to bottom: the quick note (title, "Add", text) and the bottom row
// with the pin toggle and the gear menu ("Show Main Window", "Settings…", "About", "Quit").
class MenuBarView : public QWidget {
    Q_OBJECT
public:
    MenuBarView(MenuBarService& service, MenuBarViewModel& model, QWidget* parent = nullptr);

    QuickNoteView* noteView() const { return m_note; }
    QToolButton* pinButton() const { return m_pin; }
    QToolButton* gearButton() const { return m_gear; }
    QMenu* gearMenu() const { return m_menu; }

    // Puts the keyboard in the note's title.
    void focusNote();

private:
    void showPins(bool pins);

    MenuBarService& m_service;
    QuickNoteView* m_note;
    QToolButton* m_pin;
    QToolButton* m_gear;
    QMenu* m_menu;
};

} // namespace brindlet
