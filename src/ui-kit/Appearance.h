#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

#include <optional>

class QDBusVariant;

namespace plimsworth {

// Answers "dark or light" for the whole application and announces every change.
//
// In order of precedence: the scheme forced by the application (the user's preference), the
// desktop's colour-scheme setting (the freedesktop settings portal, "org.freedesktop.appearance"
// "color-scheme": 1 prefers dark, 2 prefers light), and otherwise the lightness of the window
// colour of the palette the desktop gave, as it was before the application set its own. Things
// the desktop draws around our own (the tray icon in the desktop's panel) follow systemScheme(),
// never the forced one. Use on the main thread.
class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Scheme { light, dark };

    static Appearance& shared();

    Scheme scheme() const;
    bool isDark() const { return scheme() == Scheme::dark; }
    // Shorthand for shared().isDark().
    static bool isDarkMode() { return shared().isDark(); }

    // Forces a scheme regardless of the desktop; nullopt follows the desktop again.
    void setForced(std::optional<Scheme> scheme);
    std::optional<Scheme> forced() const { return m_forced; }
    // What the desktop says, before any forcing.
    Scheme systemScheme() const;

    // A widget palette built from the system colours of a scheme.
    static QPalette palette(Scheme scheme);
    // Gives every widget the palette of the scheme in force, those under a style sheet included.
    static void applyPalette();

signals:
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Appearance();
    void connectPortal();
    void rememberDesktopPalette();
    void update();

    std::optional<Scheme> m_forced;
    std::optional<Scheme> m_portal;
    QColor m_desktopWindowColor;
    Scheme m_current = Scheme::light;
};

} // namespace plimsworth
