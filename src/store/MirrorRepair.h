#pragma once

#include <QtGlobal>

namespace brindlet {

class MirrorState;
struct MirrorShared;

// Mends what the records of several machines can leave behind, after each import pass: a folder
// cycle (each machine moved one folder into the other) and tombstones past their lifetime.
class MirrorRepair {
public:
    static constexpr qint64 tombstoneLifetime = 30LL * 24 * 60 * 60 * 1000; // ms

    MirrorRepair(const MirrorShared& shared, MirrorState& state);

    // Breaks every folder cycle by clearing the parent of the folder changed longest ago (then the
    // smallest id): the same choice on every machine. Whether it changed anything (to be saved).
    bool breakFolderCycles();
    // Removes from the folder the tombstones older than tombstoneLifetime (only as they were
    // read or written: a newer record under the name stays).
    void pruneTombstones(qint64 now);

private:
    const MirrorShared& m_shared;
    MirrorState& m_state;
};

} // namespace brindlet
