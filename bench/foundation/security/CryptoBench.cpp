// Digest throughput over a 100 MB buffer, one run per algorithm.
// With BRINDLET_BENCH_DUMP_DIR set, the buffer is also written there as "digest-input.bin", so
// command-line tools can hash the same bytes.
#include "foundation/security/Crypto.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdint>

using plimsworth::Crypto;

namespace {

constexpr qsizetype bufferSize = 100 * 1000 * 1000;

// The static is filled on the first call only, so generating the bytes and writing the optional
// dump happen once, and every digest hashes the same data.
const QByteArray& buffer()
{
    static const QByteArray data = [] {
        QByteArray bytes(bufferSize, Qt::Uninitialized);
        // The seed must not be zero: shifts and xors of 0 give 0 again, and the buffer would be
        // all zero bytes. Being fixed, it yields the same bytes in each process.
        std::uint64_t state = 0x9E3779B97F4A7C15ULL;
        for (char& byte : bytes) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Keeps the low 8 bits of the 64-bit state.
            byte = char(state);
        }
        const QByteArray dump = qgetenv("BRINDLET_BENCH_DUMP_DIR");
        if (!dump.isEmpty()) {
            QFile file(QString::fromLocal8Bit(dump) + QStringLiteral("/digest-input.bin"));
            // If the file can't be opened, the dump is skipped and the benchmark still runs.
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
            }
        }
        return bytes;
    }();
    return data;
}

void hashBuffer(benchmark::State& state, QString (*digest)(const QByteArray&))
{
    // Fetched before the loop, so filling the buffer is not timed.
    const QByteArray& data = buffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(digest(data));
    }
    // Three iterations, for example, count as 300,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * data.size());
}

} // namespace

BENCHMARK_CAPTURE(hashBuffer, md5_100MB, &Crypto::md5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hashBuffer, sha1_100MB, &Crypto::sha1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hashBuffer, sha256_100MB, &Crypto::sha256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hashBuffer, sha384_100MB, &Crypto::sha384)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hashBuffer, sha512_100MB, &Crypto::sha512)->Unit(benchmark::kMillisecond);
