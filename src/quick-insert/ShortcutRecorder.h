#pragma once

#include <QKeySequenceEdit>
#include <QString>

namespace brindlet {

class GlobalShortcuts;

// Records one key combination for a named global shortcut and stores it at once. Esc while
// recording keeps the old combination; Backspace or Delete alone, or the clear button, clears it.
class ShortcutRecorder : public QKeySequenceEdit {
    Q_OBJECT
public:
    // `shortcuts` is not owned; nullptr uses GlobalShortcuts::shared().
    explicit ShortcutRecorder(const QString& name, GlobalShortcuts* shortcuts = nullptr, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showStored();

    QString m_name;
    GlobalShortcuts* m_shortcuts;
};

} // namespace brindlet
