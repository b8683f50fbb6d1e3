#pragma once

// Splitting large, independent work across the processor's cores.
//
//   forEachPart(count, 4, [&](qsizetype begin, qsizetype end) { ... });   // items [begin, end)

#include <QtGlobal>

#include <functional>

namespace plimsworth {

// How many parts to split work of this many bytes into: 1 below a megabyte, else one per core.
qsizetype partCount(qsizetype bytes);

// Runs body(i) for i in [0, parts): the first on the calling thread, each other on a thread of
// its own; returns once all have finished.
void runParts(qsizetype parts, const std::function<void(qsizetype index)>& body);

// Runs body(begin, end) over [0, count) in contiguous, equal parts (count * unitSize bytes of
// work in all, which decides the number of parts).
void forEachPart(qsizetype count, qsizetype unitSize, const std::function<void(qsizetype begin, qsizetype end)>& body);

// Asks the system to back a large, freshly allocated buffer with huge pages before it is first
// written, which saves most of the page faults of writing it. Small buffers are left alone.
void adviseLargeBuffer(void* data, qsizetype bytes);

} // namespace plimsworth
