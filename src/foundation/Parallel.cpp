/*
 * Cuts a range of items into contiguous blocks and runs them at once, the calling thread taking
 * the first block. The byte size of the work sets how many blocks there are, never more than 16.
 */
#include "foundation/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace plimsworth {

qsizetype partCount(qsizetype bytes)
{
    constexpr qsizetype parallelThreshold = 1 << 20;
    return bytes < parallelThreshold ? 1 : std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, 16);
}

void runParts(qsizetype parts, const std::function<void(qsizetype)>& body)
{
    std::vector<std::thread> workers;
    for (qsizetype i = 1; i < parts; ++i) {
        workers.emplace_back([&body, i] { body(i); });
    }
    if (parts > 0) {
        body(0);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void forEachPart(qsizetype count, qsizetype unitSize, const std::function<void(qsizetype, qsizetype)>& body)
{
    // A count of 0 still gives one part, so the division below is defined and body runs once with
    // (0, 0).
    const qsizetype parts = std::min(partCount(count * unitSize), std::max<qsizetype>(count, 1));
    // Rounded up, so later parts may be short or empty: 5 items in 4 parts give [0, 2), [2, 4),
    // [4, 5) and [5, 5).
    const qsizetype part = (count + parts - 1) / parts;
    runParts(parts, [&](qsizetype i) { body(std::min(count, i * part), std::min(count, (i + 1) * part)); });
}

void adviseLargeBuffer(void* data, qsizetype bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    if (bytes < qsizetype(4 * hugePage)) {
        return;
    }
    // Start rounds up and end rounds down, so the advice covers only whole huge pages inside the
    // buffer.
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(hugePage - 1);
    if (end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE); // a hint: failure changes nothing
    }
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace plimsworth
