#pragma once

#include "foundation/Lifetime.h"
#include "store/MirrorScan.h"
#include "store/MirrorWrite.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QThreadPool;

namespace brindlet {

struct MirrorShared;

// What this side knows of each record of the folder ("<Entity>/<ID>" -> Known), kept in a state
// file beside the store. Before a pass takes effect (the store save of an import, the writing of
// an export) it leaves a note of what it will know ("<state file>.note-<n>"); a state file that
// has it removes the note. A start after a kill takes the notes whose objects read as noted, so
// that nothing applied is taken for a new local edit.
//
// The state file is read and written on a thread of its own (the read first, then one write at a
// time, in order); it and the notes are read like records (no link followed, nothing but a regular file, bounded in
// size).
class MirrorState {
public:
    using Known = mirror::Known;
    using Entries = std::vector<std::pair<QString, Known>>;

    // The largest note read at start (a note holds one short row per object of a pass).
    static constexpr qint64 maxNoteSize = 32LL * 1024 * 1024;
    // The largest state file read at start: one row of about 200 bytes per record known, so over
    // 300,000 records, many times a large library. A larger file is set aside, like a damaged one.
    static constexpr qint64 maxStateSize = 64LL * 1024 * 1024;

    // `thread` runs one task at a time: state files land in the order they were made.
    MirrorState(const MirrorShared& shared, QString statePath, QThreadPool& thread);

    QHash<QString, Known>& known() { return m_known; }
    const QHash<QString, Known>& known() const { return m_known; }
    // Something known changed: the next save writes the state file.
    void markChanged() { m_dirty = true; }

    bool isLoaded() const { return m_loaded; }
    // Reads the state file and takes the notes a kill left, now (once).
    void loadNow();
    // Reads the state file on the state's thread; on a later turn of the main queue takes it and the notes, then
    // calls `loaded` (unless loadNow() came first).
    void loadInBackground(std::function<void()> loaded);

    // Notes what a pass is about to make known; the note's sequence.
    quint64 writeIntent(const Entries& entries);
    quint64 writeIntent(const std::vector<mirror::Outgoing>& outgoing);
    // The note of a pass of which nothing took effect.
    void removeIntent(quint64 sequence);
    // The path of a new note, for one written on a worker thread.
    QString nextNotePath();
    static Entries noteEntries(const std::vector<mirror::Outgoing>& outgoing);

    // Writes the state file on the state's thread when anything changed; the notes it covers are
    // removed once it is written.
    void saveInBackground();
    // Writes the state file now when anything changed.
    void save();
    // At the end of the mirror, once the state's thread is done: the state file written now, and every
    // note removed when it has them.
    void saveAtEnd();

    // The notes found at start that could not be taken (a link, not a regular file, larger than
    // maxNoteSize, damaged): ignored, each counted here and the count printed once.
    int ignoredNotes() const { return m_ignoredNotes; }

private:
    // The state file's rows for this folder and device; a state file that cannot be taken (a
    // link, a pipe or a device, larger than maxStateSize, damaged) is set aside with a message
    // and gives none. Reads only that file: any thread.
    static QHash<QString, Known> readState(const QString& path, const QString& folder, const QString& device);
    static void setStateAside(const QString& path, const QString& reason);
    static void removeTemporaries(const QString& statePath);
    static void readRows(const QJsonArray& rows, QHash<QString, Known>* into);
    static bool writeState(
        const QString& path, const QString& folder, const QString& device, const QHash<QString, Known>& known);
    QString notePath(quint64 sequence) const;
    // The notes left beside the state file, by sequence.
    static std::map<quint64, QString> notes(const QString& statePath);
    // The entries of the notes that can be read, oldest first; counts those that cannot.
    Entries readNotes(const std::map<quint64, QString>& left);
    void takeIntents();

    const MirrorShared& m_shared;
    QString m_statePath;
    QThreadPool& m_thread;
    QHash<QString, Known> m_known; // by "<Entity>/<ID>"
    bool m_loaded = false;
    bool m_dirty = false;
    quint64 m_noteSequence = 0;
    quint64 m_notesCovered = 0; // notes up to this one are in a state file written or on its way
    int m_ignoredNotes = 0;
    // What the workers hand back after the part is gone is dropped.
    plimsworth::Lifetime m_lifetime;
};

} // namespace brindlet
