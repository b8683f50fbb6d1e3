// How long the chunks of a fill are: a chunk that took longer than a step's time makes the next
// ones shorter, so that the step's budget caps a chunk too, and quick chunks grow back.
#include "tools/framework/IncrementalTextFill.h"

#include <gtest/gtest.h>

using namespace brindlet;

namespace {

TEST(IncrementalTextFill, AChunkOverTheStepsTimeMakesTheNextOneShorter)
{
    using Fill = IncrementalTextFill;
    constexpr qint64 budget = Fill::stepMilliseconds * 1000 * 1000;
    struct Case {
        const char* what;
        qsizetype length;
        qint64 nanoseconds;
        qsizetype next;
    };
    const Case cases[] = {
        { "over the budget: half", Fill::chunkLength, budget + 1, Fill::chunkLength / 2 },
        { "far over it, at the shortest: stays", Fill::minChunkLength, 100 * budget, Fill::minChunkLength },
        { "within it: the same", Fill::chunkLength / 4, budget / 2, Fill::chunkLength / 4 },
        { "quick: twice", Fill::chunkLength / 4, budget / 8, Fill::chunkLength / 2 },
        { "quick, at the longest: stays", Fill::chunkLength, 0, Fill::chunkLength },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fill::nextChunkLength(c.length, c.nanoseconds), c.next) << c.what;
    }
}

} // namespace
