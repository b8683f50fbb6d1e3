#pragma once

#include "foundation/Lifetime.h"
#include "foundation/MainQueueSteps.h"
#include "store/MirrorRepair.h"
#include "store/MirrorScan.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {
class ManagedObject;
} // namespace plimsworth

namespace brindlet {

class MirrorExport;
class MirrorObjectIndex;
class MirrorState;
struct MirrorShared;

// The import pass: reads the files that changed since it last looked and applies each record
// that is newer than what this side knows (time, then device id); what it applied is never
// written back. A record whose references name objects not there yet is applied without them and
// read again on the next pass; a local edit of that object replaces it. Objects with unsaved local
// edits are left as they are (their edit is saved later, with a newer time). The deletion of a
// part (a body, a fragment) whose owner this side changed after that deletion keeps the part and
// writes it again. A record older than the one this side knows was written over it (two
// machines' writes crossed): this side writes its own again. After each pass, MirrorRepair mends
// folder cycles and prunes old tombstones.
//
// In the background the folder is read on a worker thread (MirrorScan) and what it found is
// applied on the main queue in slices (and one save each).
class MirrorImport {
public:
    struct PassResult {
        int applied = 0; // records applied to the context
        int skipped = 0; // files that are not records
        int refused = 0; // links and other special files named like records, records over 16 MB
        int pending = 0; // records waiting for objects they refer to
        int deferred = 0; // records left for objects with unsaved local edits
        int read = 0; // files opened and read (new or changed since they were last seen)
        bool failed = false;
    };

    MirrorImport(const MirrorShared& shared, MirrorState& state, MirrorExport& exporter);
    ~MirrorImport();

    // Called when a pass applied records, and at the end of every pass.
    std::function<void()> remoteChange;
    std::function<void(const PassResult&)> passFinished;

    // Runs the whole pass now, on this thread (a pass under way is dropped: this one does its work).
    PassResult passNow(bool fullScan);
    // Starts a pass in the background; a request while a pass runs makes one more pass after it.
    void requestPass(bool fullScan);
    bool isPassing() const { return m_pass != nullptr; }
    // Drops the background pass under way (the library it applies records to was replaced).
    void drop();

private:
    struct Applied;
    struct Run;

    std::unique_ptr<Run> beginPass();
    mirror::ScanInput scanInput(bool fullScan) const;
    void takeScan(mirror::Scan& scan);
    void continuePass(quint64 generation);
    // Applies one slice of the pass under way, and ends the pass after its last. Whether slices are left.
    bool passSlice();
    // Applies the next records (all of them without budget); true when none are left.
    bool applySlice(Run& run, bool budgeted);
    void finishRun(Run& run);
    // Whether the record is newer than what this side knows. A record older than that sets
    // `overtaken`: it was written over the newer one (writes of two machines crossed), which
    // this side writes again (writeOvertakenAgain()).
    bool isNewToThisSide(const mirror::Candidate& candidate, bool* overtaken);
    void writeOvertakenAgain(Run& run);
    void applyRecord(const mirror::Candidate& candidate, Run& run, std::vector<Applied>* applied);
    void applyPartDeletions(
        const std::vector<const mirror::Candidate*>& parts, MirrorObjectIndex& index, std::vector<Applied>* applied);
    bool ownersOutlive(const plimsworth::ManagedObject& part, const mirror::Candidate& deletion) const;
    void applyToMany(Applied& item, int property, const QJsonArray& ids, MirrorObjectIndex& index);
    void applyReferences(std::vector<Applied>& applied, MirrorObjectIndex& index);
    void saveApplied(const std::vector<Applied>& applied, mirror::Scan& scan, PassResult* result, QString* error);
    void finishPass(const mirror::Scan& scan, PassResult* result, QString* error);
    void reportPass(
        const QDateTime& began, const PassResult& result, const QString& error, const QString& refusedReason);
    static QString damageText(int skipped, int refused);

    const MirrorShared& m_shared;
    MirrorState& m_state;
    MirrorExport& m_export;
    MirrorRepair m_repair;
    // Per entity, by file name: files whose record needs nothing more as long as they keep their
    // stamp (an idle pass looks at nothing else).
    std::vector<QHash<QByteArray, mirror::FileStamp>> m_settled;
    std::vector<std::optional<mirror::FileStamp>> m_folderStamps; // per entity: settled as of this stamp
    QHash<QString, QByteArray> m_badFiles; // path -> stamp of files that are not records
    std::unique_ptr<Run> m_pass; // the background pass under way
    quint64 m_generation = 0; // of the background pass: a result of another one is dropped
    bool m_passAgain = false;
    bool m_passAgainFull = false;
    // What the workers hand back after the part is gone is dropped.
    plimsworth::Lifetime m_lifetime;
    // The background pass's slices on the main queue.
    plimsworth::MainQueueSteps m_steps;
};

} // namespace brindlet
