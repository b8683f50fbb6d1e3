/*
 * Keeps named key combinations in the user defaults and, on X11, connects them to handlers through
 * a key grabber. A combination is grabbed only once its name has both a stored value and a
 * handler, so setShortcut() and onKeyUp() may come in either order; each ends in regrab(). A
 * released key comes back as a grab id, which is turned into a name and passed to trigger().
 */
#include "quick-insert/GlobalShortcuts.h"

#include "foundation/UserDefaults.h"
#include "quick-insert/X11KeyGrabber.h"

#include <QGuiApplication>

namespace brindlet {

namespace {
// Grab ids are the positions of the names in this list.
int idFor(const QString& name)
{
    // The list only grows, so a name keeps its id until the process ends; the first name asked for
    // gets 0.
    static QStringList names;
    qsizetype index = names.indexOf(name);
    if (index < 0) {
        names.append(name);
        index = names.size() - 1;
    }
    return int(index);
}

QString nameFor(int id, const QStringList& known)
{
    for (const QString& name : known) {
        if (idFor(name) == id)
            return name;
    }
    return QString();
}
} // namespace

GlobalShortcuts::GlobalShortcuts(plimsworth::UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults ? defaults : &plimsworth::UserDefaults::standard())
{
    // Grabbing needs an X11 display; on other platforms (Wayland, offscreen) there is none.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        m_grabber = std::make_unique<X11KeyGrabber>();
        // The name is looked up at release time, among the names that have handlers by then.
        m_grabber->released = [this](int id) { trigger(nameFor(id, m_handlers.keys())); };
    }
}

// Defined here because the unique_ptr needs the complete X11KeyGrabber to delete it.
GlobalShortcuts::~GlobalShortcuts() = default;

GlobalShortcuts& GlobalShortcuts::shared()
{
    static GlobalShortcuts* shortcuts = new GlobalShortcuts; // lives until the process ends
    return *shortcuts;
}

bool GlobalShortcuts::isAvailable() const
{
    return m_grabber && m_grabber->isConnected();
}

std::optional<QKeyCombination> GlobalShortcuts::shortcut(const QString& name) const
{
    const std::optional<QString> stored = m_defaults->value<QString>(defaultsKey(name));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(*stored, QKeySequence::PortableText);
    // A QKeySequence can hold several combinations in a row: "Ctrl+K, Ctrl+C" counts 2 and gives
    // nothing.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

void GlobalShortcuts::setShortcut(const QString& name, std::optional<QKeyCombination> combination)
{
    if (combination)
        m_defaults->set(QKeySequence(*combination).toString(QKeySequence::PortableText), defaultsKey(name));
    else
        m_defaults->remove(defaultsKey(name));
    // Must follow the write, since regrab() reads the combination back from the defaults.
    regrab(name);
    emit shortcutChanged(name);
}

void GlobalShortcuts::onKeyUp(const QString& name, std::function<void()> handler)
{
    // Taken before the append, which creates the entry. Later handlers share the grab already
    // made.
    const bool first = !m_handlers.contains(name);
    m_handlers[name].append(std::move(handler));
    if (first)
        regrab(name);
}

void GlobalShortcuts::trigger(const QString& name)
{
    // Iterates over a copy, so a handler may call onKeyUp() during the loop; what it adds runs
    // from the next trigger on.
    const auto handlers = m_handlers.value(name);
    for (const auto& handler : handlers)
        handler();
}

void GlobalShortcuts::regrab(const QString& name)
{
    if (!isAvailable() || !m_handlers.contains(name))
        return;
    if (const std::optional<QKeyCombination> combination = shortcut(name))
        m_grabber->grab(idFor(name), *combination);
    else
        m_grabber->ungrab(idFor(name));
}

} // namespace brindlet
