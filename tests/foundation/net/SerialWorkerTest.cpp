/*
 * Checks that posted work which throws, be it a standard exception or a plain int, does not keep
 * later work from running, while run() passes the exception on to its future.
 */
#include "foundation/net/SerialWorker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>

using plimsworth::SerialWorker;

TEST(SerialWorker, AnExceptionLeavingPostedWorkIsReportedAndTheWorkerGoesOn)
{
    SerialWorker worker(QStringLiteral("test"));
    std::atomic<int> ran { 0 };
    worker.post([] { throw std::runtime_error("disk on fire"); });
    worker.post([] { throw std::bad_alloc(); });
    worker.post([] { throw 42; });
    // Queued last, so it runs only after all three throws.
    worker.post([&] { ++ran; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran.load() == 1; }));

    QFuture<int> failed = worker.run([]() -> int { throw std::runtime_error("no"); });
    EXPECT_THROW(failed.waitForFinished(), std::runtime_error) << "run() hands the failure to its future";
}
