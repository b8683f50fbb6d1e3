#pragma once

#include "foundation/Debouncer.h"
#include "store/AppGroupPersistentCloudKitContainer.h"
#include "store/UnsavedWork.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace brindlet {

class Mirror;

// The one holder of the snippet store: the live container, and the pacing of saves and rebuilds.
//
//     Database& db = Database::shared();
//     db.setContainer(db.makeContainer(preference.enablesSync));       // at launch
//     if (auto context = db.viewContext()) { ... }                     // every read and write
//     db.saveDebouncer.schedule([] { Database::shared().save(); });    // on resigning active
//     db.save();                                                        // at termination, "Sync Now"
//     db.toggleSyncDebouncer.schedule([] { Database::shared().rebuildContainer(); });  // sync switch
//
// Users read container() (or viewContext()) at each use and do nothing when it is absent; none
// keeps a container of its own. Creating or changing objects never writes; only save() does, and
// the database calls it by itself while the user works: 5 s after the last change, and at least
// every 10 s while changes keep coming, so a crash or a kill loses at most that much (and the
// mirror carries a change within about as long). Once saved, a change is in the store file
// alone within moments (see plimsworth::WalFlusher).
// Every new container is announced with "didSetupContainer" on a later turn of the main queue.
class Database {
public:
    static Database& shared();
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::shared_ptr<AppGroupPersistentCloudKitContainer>& container() const { return m_container; }
    void setContainer(std::shared_ptr<AppGroupPersistentCloudKitContainer> container);
    // The container's view context, or nullptr without container.
    std::shared_ptr<plimsworth::ManagedObjectContext> viewContext() const;

    // Paces save() after the application resigns active and after every change of the view
    // context: 5 s after the last request, and at most 10 s after the first one still waiting.
    plimsworth::Debouncer saveDebouncer { 5.0, 10.0 };
    // Paces rebuildContainer() after the sync switch changes.
    plimsworth::Debouncer toggleSyncDebouncer { 2.0 };

    // Builds and loads a new container (store "Brindlet.sqlite" in the application-group folder)
    // and announces it; the caller installs it. A store that fails to load prints one line, shows
    // the "Something went wrong" alert and is left untouched; the container is still returned
    // and announced, and fetches and saves through it fail.
    std::shared_ptr<AppGroupPersistentCloudKitContainer> makeContainer(bool enablesSync);

    // Builds a new container as makeContainer() does, but reads its store on a worker thread:
    // until that is done there is no container (container() and viewContext() are null, and
    // isLoading() is true); then, on the main thread, it is installed as by setContainer() and
    // announced. The application starts with this, so its window comes up before the library
    // is read.
    void loadContainer(bool enablesSync);
    bool isLoading() const { return m_loading != nullptr; }
    // Installs the container being loaded now, waiting for the reading when it is not done.
    // Nothing when nothing is loading.
    void finishLoading();
    // The view context for a change made on behalf of the user: while the store is being read,
    // waits for it first, so the change lands in the library rather than nowhere. Null without
    // container. Lists and other readers use viewContext() and fill when "didSetupContainer" comes.
    std::shared_ptr<plimsworth::ManagedObjectContext> loadedViewContext();

    // Adds a step to every container loaded from now on while `owner` exists (see
    // PersistentContainer::LoadingStep): work on the library as it is read, off the main thread.
    void addLoadingStep(const QObject* owner, plimsworth::PersistentContainer::LoadingStep step);
    // Has every container loaded from now on while `owner` exists make this fetch as it is read,
    // off the main thread, for the view context's first fetch of it (see
    // PersistentContainer::addFetchAhead): a list shown as the library comes in.
    void addFetchAhead(const QObject* owner, plimsworth::FetchRequestBase request);

    // The object of the current view context that `object` stands for: `object` itself while it
    // is registered there, else the object of its entity with the same `id` (after a rebuild or
    // a restore); null when there is none. Whoever holds objects looks them up again with it in
    // observeObjectReplacements().
    template <class T> plimsworth::ObjectRef<T> current(const plimsworth::ObjectRef<T>& object) const
    {
        return std::static_pointer_cast<T>(currentObject(object));
    }
    plimsworth::ObjectRef<plimsworth::ManagedObject> currentObject(
        const plimsworth::ObjectRef<plimsworth::ManagedObject>& object) const;

    // Runs `lookUp` on the main thread after every "didSetupContainer" and "didBackup" while
    // `receiver` exists: the holder looks its objects up again with current() and lets go of
    // those that are gone. Nothing runs while no container is installed (there is nothing to
    // look objects up in, and no reason to drop them).
    void observeObjectReplacements(const QObject* receiver, std::function<void()> lookUp);

    // Saves the view context when it has changes. An object whose values the store refuses (a
    // body too large) keeps its changes and its error, and everything else is saved; a save that
    // writes nothing at all (a full disk) keeps every change. Each failure prints one line, once:
    // the next save that fails the same way says nothing more. While anything stays unsaved,
    // saving is tried again every retryInterval seconds, without waiting for another change.
    void save();
    static constexpr double retryInterval = 5.0;
    // Why the last save left `object`'s changes unsaved; empty when it did not.
    QString saveError(const plimsworth::ManagedObject* object) const;
    // What the last save left unsaved, in the user's words (UnsavedWork): one line per object
    // the store refused (not those that only wait for one), or one line when it could write
    // nothing. Empty when it saved everything.
    const QStringList& unsavedWork() const { return m_unsavedWork; }
    // What the user can do about it (UnsavedWork::remedy): "free some space on the disk", ...;
    // empty when nothing is unsaved or nothing but waiting helps.
    const QString& unsavedWorkRemedy() const { return m_unsavedWorkRemedy; }
    // Told, on the main thread, unsavedWork() and unsavedWorkRemedy() whenever a save changes
    // them: empty lines once everything is saved. Nothing by default (the store draws no
    // windows): the application shows them in its window.
    std::function<void(const QStringList& lines, const QString& remedy)> showUnsavedWork;

    // Saves the current view context, closes its store and installs a new container for the
    // current value of the sync switch. When the old context's changes cannot be saved to its
    // store, the old container stays (nothing is lost) and one line is printed.
    void rebuildContainer();

    // At the end of the program, after the last save: the mirror stops and the store closes, which
    // copies its log into "Brindlet.sqlite" and removes it, so the file alone is the library.
    // Changes not saved by then are not saved. A store still being read is dropped unread.
    void close();

    // The folder mirror of the live container: present while the container mirrors (sync on) and
    // a mirror folder is chosen; made again with every container and by attachMirror().
    Mirror* mirror() const { return m_mirror.get(); }
    // Replaces the mirror for the current container and mirrorFolder(); it starts on the main
    // queue. Without sync or folder there is none, and the sync monitor says so.
    void attachMirror();
    // Where the mirror folder is read (the "mirrorFolder" user default in the application).
    std::function<QString()> mirrorFolder = [] { return QString(); };

    // Where rebuildContainer() reads the sync switch (the preference's `enablesSync`).
    std::function<bool()> enablesSync = [] { return false; };
    // How the "Something went wrong" alert is shown: nothing by default (the store draws no
    // windows); the application shows the UI kit's alert at start-up, tests record it instead.
    std::function<void(const QString& message)> showAlert;

private:
    std::shared_ptr<AppGroupPersistentCloudKitContainer> describeContainer(bool enablesSync) const;
    // Schedules a save after each change of the installed container's view context.
    void watchChanges();
    // Prints the failures of the last save that the one before did not have.
    void reportSaveFailures(QStringList failures);
    // Keeps what the last save left unsaved, tells it when it changed, and plans the next try.
    void tellUnsavedWork(const std::vector<UnsavedWork::Item>& unsaved);
    // Reports a failed load and announces the container (the caller installs it).
    void didLoad(AppGroupPersistentCloudKitContainer& container, const QString& error);

    std::shared_ptr<AppGroupPersistentCloudKitContainer> m_container;
    std::shared_ptr<AppGroupPersistentCloudKitContainer> m_loading;
    std::unique_ptr<Mirror> m_mirror;
    QMetaObject::Connection m_changeWatch;
    std::vector<plimsworth::ManagedObjectContext::Refusal> m_refused; // by the last save
    QStringList m_reportedFailures; // printed for the last save, not printed again
    QStringList m_unsavedWork;
    QString m_unsavedWorkRemedy;
    plimsworth::Debouncer m_retry { retryInterval }; // the next save while work is unsaved
    std::vector<std::pair<QPointer<const QObject>, plimsworth::PersistentContainer::LoadingStep>> m_loadingSteps;
    std::vector<std::pair<QPointer<const QObject>, plimsworth::FetchRequestBase>> m_fetchesAhead;
};

} // namespace brindlet
