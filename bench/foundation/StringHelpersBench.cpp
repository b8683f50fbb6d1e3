// Counting a 10 MB text the way the word counter does: words alone, then all four units and the
// character count. With BRINDLET_BENCH_DUMP_DIR set, the text is also written there as
// "words-input.txt" (UTF-8), so command-line tools can count the same text.
#include "foundation/StringHelpers.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdint>

using namespace plimsworth;

namespace {

constexpr qsizetype textSize = 10 * 1000 * 1000; // UTF-8 bytes

// Prose-like text: words of a small vocabulary (some accented), commas, sentence ends, line
// breaks and blank lines between paragraphs.
const QString& text()
{
    static const QString data = [] {
        static const char* const words[]
            = { "the", "snippet", "library", "keeps", "code", "and", "notes", "for", "developers", "who", "format",
                  "JSON", "every", "day", "café", "naïve", "résumé", "über", "2024", "v1.2", "don't", "quickly" };
        QByteArray utf8;
        utf8.reserve(textSize + 64);
        std::uint32_t state = 12345;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        int inSentence = 0;
        int inLine = 0;
        while (utf8.size() < textSize) {
            utf8 += words[next() % std::size(words)];
            ++inSentence;
            ++inLine;
            if (inSentence > 6 && next() % 5 == 0) {
                utf8 += '.';
                inSentence = 0;
            } else if (next() % 9 == 0) {
                utf8 += ',';
            }
            if (inLine > 12) {
                utf8 += next() % 6 == 0 ? "\n\n" : "\n";
                inLine = 0;
            } else {
                utf8 += ' ';
            }
        }
        const QByteArray dump = qgetenv("BRINDLET_BENCH_DUMP_DIR");
        if (!dump.isEmpty()) {
            QFile file(QString::fromLocal8Bit(dump) + QStringLiteral("/words-input.txt"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(utf8);
            }
        }
        return QString::fromUtf8(utf8);
    }();
    return data;
}

void countWords10MB(benchmark::State& state)
{
    const QString& input = text();
    qsizetype words = 0;
    for (auto _ : state) {
        words = StringHelpers::countSubstrings(input, StringEnumerationOptions::byWords);
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = double(words);
    state.SetBytesProcessed(state.iterations() * textSize);
}

void countAllUnits10MB(benchmark::State& state)
{
    const QString& input = text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringHelpers::countSubstrings(input, StringEnumerationOptions::bySentences));
        benchmark::DoNotOptimize(StringHelpers::countSubstrings(input, StringEnumerationOptions::byLines));
        benchmark::DoNotOptimize(StringHelpers::countSubstrings(input, StringEnumerationOptions::byWords));
        benchmark::DoNotOptimize(StringHelpers::countSubstrings(input, StringEnumerationOptions::byParagraphs));
        benchmark::DoNotOptimize(StringHelpers::characterCount(input));
    }
    state.SetBytesProcessed(state.iterations() * textSize);
}

} // namespace

BENCHMARK(countWords10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(countAllUnits10MB)->Unit(benchmark::kMillisecond);
