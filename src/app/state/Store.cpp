/*
 * Holds the application's shared preferences and tells listeners through signals when they change.
 * The preference travels through the persistor: one hook reads it out for saving, the other feeds
 * a restored value back through the same setter that callers use, so a restore also emits the
 * change signal. The dock setting bypasses this path and lives in the user defaults.
 */
#include "app/state/Store.h"

#include "foundation/Persistor.h"

#include <QCoreApplication>
#include <QPointer>

namespace brindlet {

Store& Store::shared()
{
    // The first call must follow construction of the application object, or the store gets a null
    // parent.
    static Store* store = new Store(
        plimsworth::Persistor::shared(), plimsworth::UserDefaults::standard(), QCoreApplication::instance());
    return *store;
}

Store::Store(plimsworth::Persistor& persistor, plimsworth::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_hideDock(false, QStringLiteral("Store.hideDock"), &defaults)
{
    // The hooks hold the store weakly: the persistor may outlive it.
    const QPointer<Store> self(this);
    persistor.registerItem(plimsworth::Persistor::Item::codable<Preference>(
        QStringLiteral("preference"),
        [self]() -> std::optional<Preference> {
            if (!self) {
                return std::nullopt;
            }
            return self->m_preference;
        },
        [self](std::optional<Preference> stored) {
            if (self && stored) {
                self->setPreference(*stored);
            }
        }));
}

Store::~Store() = default;

void Store::setPreference(const Preference& preference)
{
    // Assigned before the signal, so a slot that reads the store sees the new value.
    m_preference = preference;
    emit preferenceChanged(m_preference);
}

bool Store::hideDock() const
{
    return m_hideDock.wrappedValue();
}

void Store::setHideDock(bool hideDock)
{
    m_hideDock.setWrappedValue(hideDock);
}

void Store::setShowsModal(bool showsModal)
{
    m_showsModal = showsModal;
    emit showsModalChanged(showsModal);
}

} // namespace brindlet
