// The script engine's library is loaded when the first context is made: a process that runs no
// script never maps it.
#include "script/ScriptEngineLibrary.h"
#include "script/JSContext.h"

#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

using namespace brindlet;

namespace {

bool engineMapped()
{
    return testsupport::isMapped("libjavascriptcoregtk");
}

} // namespace

TEST(ScriptEngineLibrary, IsMappedOnlyOnceTheFirstContextIsMade)
{
    EXPECT_FALSE(detail::ScriptEngineLibrary::isLoaded());
    EXPECT_FALSE(engineMapped()) << "the script layer links the engine";

    JSContext context;
    EXPECT_TRUE(detail::ScriptEngineLibrary::isLoaded());
    EXPECT_TRUE(engineMapped());
    EXPECT_EQ(context.evaluateScript(QStringLiteral("[1, 2, 3].map(n => n * 2).join('-')")).toString(),
        QStringLiteral("2-4-6"));
    EXPECT_TRUE(JSContext::supportsExecutionTimeLimit()) << "the installed engine exports its time limit";
}
