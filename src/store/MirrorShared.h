#pragma once

#include <QString>

#include <cstddef>
#include <functional>

class QThreadPool;

namespace plimsworth {
class ManagedObjectContext;
class SyncMonitor;
} // namespace plimsworth

namespace brindlet {

class MirrorRecords;

// What the parts of a mirror (its state, export and import) work with: the library, the folder,
// this device, the status shown to the user, the worker threads and the mirror's settings. The
// mirror owns all of it and outlives its parts.
struct MirrorShared {
    // The longest a slice of work on the main queue runs (making or applying records).
    static constexpr int sliceMilliseconds = 8;

    plimsworth::ManagedObjectContext& context;
    const MirrorRecords& records;
    QString folder;
    QString device;
    plimsworth::SyncMonitor* monitor;
    // The folder's listings, reads and writes and the state's reading: waited for a bounded time
    // at the end of the mirror, which the process-wide pool would not be.
    QThreadPool& workers;
    // The mirror's settings, which its owner may change after making it: read through.
    const std::function<qint64()>& clock; // the time of changes, ms since 1970
    const bool& passesInBackground;
    const std::size_t& sliceRecords; // the most records applied in one slice

    // Whether the folder can be used now, with the reason when not.
    bool folderUsable(QString* error) const;
    // Shows on the monitor whether the folder is there and writable.
    void reportFolderStatus() const;
    static void reportFolderStatus(plimsworth::SyncMonitor& monitor, const QString& folder);
};

} // namespace brindlet
