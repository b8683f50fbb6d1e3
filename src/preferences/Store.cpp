#include "preferences/Store.h"

#include "foundation/Persistor.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QPointer>

namespace brindlet {

Store& Store::shared()
{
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
    // Every change from now on (the stored value read above is on disk already) reaches the disk
    // within about a second, so a killed program keeps it.
    connect(this, &Store::preferenceChanged, this, [&persistor] { persistor.saveSoon(QStringLiteral("preference")); });
}

Store::~Store() = default;

void Store::setPreference(const Preference& preference)
{
    m_preference = preference;
    emit preferenceChanged(m_preference);
}

Database& Store::database() const
{
    return m_database != nullptr ? *m_database : Database::shared();
}

void Store::setEnablesSync(bool enablesSync)
{
    Preference changed = m_preference;
    changed.enablesSync = enablesSync;
    setPreference(changed);
    // The debouncer belongs to the database and is cancelled with it, so the pointer cannot dangle.
    Database* database = &this->database();
    database->toggleSyncDebouncer.schedule([database] { database->rebuildContainer(); });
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
