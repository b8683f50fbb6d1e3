#include "store/MirrorState.h"

#include "foundation/FutureHelpers.h"
#include "foundation/RegularFile.h"
#include "foundation/json/Json.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/MirrorRecords.h"
#include "store/MirrorShared.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QThreadPool>

#include <cstdio>
#include <stdexcept>

namespace brindlet {

using mirror::Outgoing;
using plimsworth::ManagedObject;

MirrorState::MirrorState(const MirrorShared& shared, QString statePath, QThreadPool& thread)
    : m_shared(shared)
    , m_statePath(std::move(statePath))
    , m_thread(thread)
{
}

// ---- Reading ----

void MirrorState::readRows(const QJsonArray& rows, QHash<QString, Known>* into)
{
    into->reserve(into->size() + rows.size());
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        if (row.size() != 7) {
            continue;
        }
        into->insert(row[0].toString(),
            { row[1].toInteger(), row[2].toString(), row[3].toBool(),
                QByteArray::fromBase64(row[4].toString().toLatin1()), row[5].toBool(), row[6].toString().toLatin1() });
    }
}

QHash<QString, MirrorState::Known> MirrorState::readState(
    const QString& path, const QString& folder, const QString& device)
{
    QHash<QString, Known> known;
    if (path.isEmpty()) {
        return known;
    }
    removeTemporaries(path);
    // Read like the notes: no link followed, nothing but a regular file, nothing larger than a
    // state can be, and never a wait on a pipe or a device.
    plimsworth::FileRefusal refusal = plimsworth::FileRefusal::none;
    const std::optional<QByteArray> bytes
        = plimsworth::readRegularFile(path, maxStateSize, plimsworth::Links::refuse, &refusal);
    if (!bytes) {
        switch (refusal) {
        case plimsworth::FileRefusal::missing:
        case plimsworth::FileRefusal::none:
            break; // a first start
        case plimsworth::FileRefusal::notRegular:
            setStateAside(path, QStringLiteral("it is a link or not a regular file"));
            break;
        case plimsworth::FileRefusal::tooLarge:
            setStateAside(path, QStringLiteral("it is larger than any state file can be"));
            break;
        case plimsworth::FileRefusal::unreadable:
            setStateAside(path, QStringLiteral("it cannot be read"));
            break;
        }
        return known;
    }
    try {
        const QJsonObject state = plimsworth::Json::decode<QJsonObject>(*bytes);
        if (state.value(QStringLiteral("folder")).toString() == folder
            && state.value(QStringLiteral("device")).toString() == device) {
            readRows(state.value(QStringLiteral("records")).toArray(), &known);
        } // else another folder or device: start afresh
    } catch (const std::exception&) {
        known.clear();
        setStateAside(path, QStringLiteral("it is damaged"));
    }
    return known;
}

// What writes of the state file and its notes that a kill cut short left beside them.
void MirrorState::removeTemporaries(const QString& statePath)
{
    const QFileInfo state(statePath);
    const QDir folder = state.dir();
    for (const QString& name : folder.entryList(
             { u'.' + state.fileName() + QStringLiteral(".*") }, QDir::Files | QDir::Hidden | QDir::System)) {
        if (plimsworth::isTemporaryOf(name, state.fileName())) {
            QFile::remove(folder.filePath(name));
        }
    }
}

// What cannot be taken as the state is kept for a look as "<state file>.corrupt" (the entry
// itself: a link is moved, not what it points to); the mirror starts from a fresh state, which
// costs only a full comparison: every record is read and written again.
void MirrorState::setStateAside(const QString& path, const QString& reason)
{
    const QString aside = path + QStringLiteral(".corrupt");
    const bool moved = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
    std::fprintf(stdout, "Mirror: the state file %s was not used (%s)%s; starting from a fresh state\n",
        qPrintable(path), qPrintable(reason), moved ? qPrintable(QStringLiteral(", kept as ") + aside) : "");
    std::fflush(stdout);
}

void MirrorState::loadNow()
{
    if (!m_loaded) {
        m_known = readState(m_statePath, m_shared.folder, m_shared.device);
        takeIntents();
        m_loaded = true;
    }
}

// On the state's own thread, before any write of it: a state file that stops answering holds that
// thread only, never a worker the folder's passes need.
void MirrorState::loadInBackground(std::function<void()> loaded)
{
    plimsworth::runThenOnLaterTurn(
        &m_thread, m_lifetime,
        [path = m_statePath, folder = m_shared.folder, device = m_shared.device] {
            return readState(path, folder, device);
        },
        [this, loaded = std::move(loaded)](QHash<QString, Known> known) {
            if (m_loaded) {
                return;
            }
            m_known = std::move(known);
            takeIntents();
            m_loaded = true;
            loaded();
        });
}

// ---- Notes ----

QString MirrorState::notePath(quint64 sequence) const
{
    return m_statePath.isEmpty() ? QString() : m_statePath + QStringLiteral(".note-%1").arg(sequence);
}

QString MirrorState::nextNotePath()
{
    return notePath(++m_noteSequence);
}

std::map<quint64, QString> MirrorState::notes(const QString& statePath)
{
    std::map<quint64, QString> found;
    if (statePath.isEmpty()) {
        return found;
    }
    const QFileInfo state(statePath);
    const QString prefix = state.fileName() + QStringLiteral(".note-");
    // Pipes, devices and links are listed too: they are ignored as notes, counted and removed.
    for (const QString& name : state.dir().entryList({ prefix + u'*' }, QDir::Files | QDir::Hidden | QDir::System)) {
        bool ok = false;
        const quint64 sequence = QStringView(name).mid(prefix.size()).toULongLong(&ok);
        if (ok) {
            found.emplace(sequence, state.dir().filePath(name));
        }
    }
    return found;
}

quint64 MirrorState::writeIntent(const Entries& entries)
{
    const quint64 sequence = ++m_noteSequence;
    mirror::writeIntentFile(notePath(sequence), m_shared.folder, m_shared.device, entries);
    return sequence;
}

quint64 MirrorState::writeIntent(const std::vector<Outgoing>& outgoing)
{
    return writeIntent(noteEntries(outgoing));
}

MirrorState::Entries MirrorState::noteEntries(const std::vector<Outgoing>& outgoing)
{
    Entries entries;
    entries.reserve(outgoing.size());
    for (const Outgoing& item : outgoing) {
        entries.emplace_back(item.key, item.next);
    }
    return entries;
}

void MirrorState::removeIntent(quint64 sequence)
{
    if (!notePath(sequence).isEmpty()) {
        QFile::remove(notePath(sequence));
    }
}

MirrorState::Entries MirrorState::readNotes(const std::map<quint64, QString>& left)
{
    Entries noted;
    m_ignoredNotes = 0;
    for (const auto& [sequence, path] : left) {
        // Read like the records: no link followed, nothing but a regular file, nothing larger
        // than a note can be. What cannot be read costs only a comparison of its objects.
        const std::optional<QByteArray> bytes
            = plimsworth::readRegularFile(path, maxNoteSize, plimsworth::Links::refuse);
        if (!bytes) {
            ++m_ignoredNotes;
            continue;
        }
        try {
            const QJsonObject note = plimsworth::Json::decode<QJsonObject>(*bytes);
            if (note.value(QStringLiteral("folder")).toString() == m_shared.folder
                && note.value(QStringLiteral("device")).toString() == m_shared.device) {
                QHash<QString, Known> rows;
                readRows(note.value(QStringLiteral("records")).toArray(), &rows);
                for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                    noted.emplace_back(it.key(), it.value());
                }
            }
        } catch (const std::exception&) {
            ++m_ignoredNotes; // damaged: notes are written whole or not at all
        }
    }
    if (m_ignoredNotes > 0) {
        std::fprintf(stdout, "Mirror: ignored %d damaged notes beside %s\n", m_ignoredNotes, qPrintable(m_statePath));
        std::fflush(stdout);
    }
    return noted;
}

// Notes left by passes a kill cut short, oldest first: each entry whose object now reads as
// noted (or is gone, for a deletion) took effect and is known from here on; the others never
// happened.
void MirrorState::takeIntents()
{
    const std::map<quint64, QString> left = notes(m_statePath);
    if (left.empty()) {
        return;
    }
    const Entries noted = readNotes(left);
    const MirrorRecords& records = m_shared.records;
    MirrorObjectIndex index(records);
    plimsworth::ManagedObjectContext::TransientFaults transient(m_shared.context);
    for (const auto& [key, known] : noted) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        const int entity = records.indexOf(QStringView(key).left(slash));
        if (entity < 0) {
            continue;
        }
        const ManagedObject* object = index.find(entity, QUuid::fromString(QStringView(key).mid(slash + 1)));
        const bool tookEffect = known.deleted
            ? object == nullptr
            : object != nullptr && records.recordHash(*object, nullptr, nullptr) == known.hash;
        if (tookEffect) {
            m_known.insert(key, known);
            m_dirty = true;
        }
        transient.release();
    }
    save();
    if (!m_dirty) {
        for (const auto& [sequence, path] : left) {
            QFile::remove(path);
        }
    }
}

// ---- Writing ----

void MirrorState::saveInBackground()
{
    if (m_statePath.isEmpty() || (!m_dirty && m_noteSequence == m_notesCovered)) {
        return;
    }
    m_dirty = false;
    m_notesCovered = m_noteSequence;
    plimsworth::runThenOnLaterTurn(
        &m_thread, m_lifetime,
        [known = m_known, folder = m_shared.folder, device = m_shared.device, path = m_statePath,
            covered = m_noteSequence] {
            if (!writeState(path, folder, device, known)) {
                return false;
            }
            for (const auto& [sequence, note] : notes(path)) {
                if (sequence <= covered) {
                    QFile::remove(note);
                }
            }
            return true;
        },
        [this](bool written) {
            if (!written) {
                m_dirty = true; // written again with the next change
            }
        });
}

bool MirrorState::writeState(
    const QString& path, const QString& folder, const QString& device, const QHash<QString, Known>& known)
{
    // Rows in an array: appending is linear where inserting tens of thousands of keys is not.
    QJsonArray records;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        records.append(mirror::knownRow(it.key(), *it));
    }
    const QJsonObject state { { QStringLiteral("folder"), folder }, { QStringLiteral("device"), device },
        { QStringLiteral("records"), records } };
    // Into a fresh file of the state's own folder, renamed over it: a link or a pipe of its name
    // is replaced, never written through.
    return plimsworth::replaceRegularFile(path, plimsworth::Json::encode(state));
}

void MirrorState::save()
{
    if (!m_dirty || m_statePath.isEmpty()) {
        return;
    }
    if (writeState(m_statePath, m_shared.folder, m_shared.device, m_known)) {
        m_dirty = false;
    }
}

void MirrorState::saveAtEnd()
{
    save();
    if (!m_dirty) {
        for (const auto& [sequence, note] : notes(m_statePath)) {
            QFile::remove(note); // the state file has all of it
        }
    }
}

} // namespace brindlet
