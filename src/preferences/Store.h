#pragma once

#include "preferences/Preference.h"

#include "foundation/UserDefaults.h"

#include <QObject>

namespace plimsworth {
class Persistor;
}

namespace brindlet {

class Database;

// The one application state that every window shares: the user's Preference (loaded once when
// the store is made, written by the persistor) and the "Store.hideDock" setting.
//
//     Preference preference = Store::shared().preference();
//     preference.showsInMenuBar = false;
//     Store::shared().setPreference(preference);      // emits preferenceChanged
//     connect(&Store::shared(), &Store::preferenceChanged, view, &View::apply);
//
// Main thread only.
class Store : public QObject {
    Q_OBJECT
public:
    // The modal screens the store can name; nothing shows them yet.
    enum class Modal { onboard };

    // The shared store, made on first use on the shared persistor and the standard defaults.
    static Store& shared();

    // A store on `persistor` (the "preference" item is registered, and the stored value read, at
    // once) and `defaults` (for "Store.hideDock"). Both must outlive the store's use.
    Store(plimsworth::Persistor& persistor, plimsworth::UserDefaults& defaults, QObject* parent = nullptr);
    ~Store() override;

    const Preference& preference() const { return m_preference; }
    // Replaces the whole preference and announces it (once per write).
    void setPreference(const Preference& preference);
    // The sync switch: writes `enablesSync` like setPreference(), then schedules the database's
    // container rebuild on its sync debouncer. Of several flips within the debouncer's delay only
    // the last one rebuilds, and the rebuild reads the switch as it is then (saving pending
    // changes first). Writing the preference any other way schedules nothing.
    void setEnablesSync(bool enablesSync);
    // The database the sync switch rebuilds: Database::shared() unless set (tests give their own).
    void setDatabase(Database* database) { m_database = database; }
    Database& database() const;

    // Read from and written to the user defaults at every use; false until first written.
    bool hideDock() const;
    void setHideDock(bool hideDock);

    Modal modal() const { return m_modal; }
    bool showsModal() const { return m_showsModal; }
    void setShowsModal(bool showsModal);

signals:
    void preferenceChanged(const brindlet::Preference& preference);
    void showsModalChanged(bool showsModal);

private:
    Modal m_modal = Modal::onboard;
    Preference m_preference;
    bool m_showsModal = false;
    plimsworth::UserDefault<bool> m_hideDock;
    Database* m_database = nullptr;
};

} // namespace brindlet
