#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace plimsworth {
class UserDefaults;
}

namespace brindlet {

class X11KeyGrabber;

// Named, system-wide keyboard shortcuts. Each name has at most one key combination, kept in the
// user defaults under "GlobalShortcut.<name>" (absent: no combination). While a combination is
// set, pressing it anywhere on the desktop runs the name's handlers when the key is released.
//
//   GlobalShortcuts::shared().onKeyUp(GlobalShortcuts::quickInsert, [] { ... });
//   const QKeyCombination combination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space);
//   GlobalShortcuts::shared().setShortcut(GlobalShortcuts::quickInsert, combination);
//
// On X11 the combination is grabbed on the root window; without an X11 display (Wayland) there
// is no grab, and `brindlet --toggle-quick-insert` bound in the desktop's own settings does the
// same job.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    static inline const QString quickInsert = QStringLiteral("quickInsert");

    // `defaults` is not owned; nullptr uses UserDefaults::standard().
    explicit GlobalShortcuts(plimsworth::UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    ~GlobalShortcuts() override;
    static GlobalShortcuts& shared();

    static QString defaultsKey(const QString& name) { return QStringLiteral("GlobalShortcut.") + name; }

    std::optional<QKeyCombination> shortcut(const QString& name) const;
    // Stores the combination (std::nullopt removes it) and grabs it instead of the old one.
    void setShortcut(const QString& name, std::optional<QKeyCombination> combination);

    // Runs `handler` on the main thread each time the name's combination is released.
    void onKeyUp(const QString& name, std::function<void()> handler);
    // Runs the handlers of `name` as a key-up would (also used by the grabber).
    void trigger(const QString& name);

    // Whether combinations are grabbed system-wide here (an X11 display could be opened).
    bool isAvailable() const;

signals:
    void shortcutChanged(const QString& name);

private:
    void regrab(const QString& name);

    plimsworth::UserDefaults* m_defaults;
    QHash<QString, QList<std::function<void()>>> m_handlers;
    std::unique_ptr<X11KeyGrabber> m_grabber;
};

} // namespace brindlet
