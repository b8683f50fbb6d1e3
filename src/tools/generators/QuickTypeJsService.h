#pragma once

#include "script/JSContext.h"

#include <QString>

#include <memory>

namespace brindlet {

// Holds the one script context of the model generator: the window, timer and console shims
// with the quicktype script ("scripts/quicktype.js") loaded over them. Every exception in it is
// written to standard output as one line "JS Exception: <value>". One thread at a time: the
// Generate Model tool makes its own on its worker, on the first generation (never at start-up),
// and keeps it for the process.
class QuickTypeJsService {
public:
    // A service whose context runs the script file at `scriptPath`; a missing, unreadable or
    // non-UTF-8 file leaves the context with the shims only.
    explicit QuickTypeJsService(const QString& scriptPath);

    JSContext* context() const { return m_context.get(); }

    // A new context with the shims, the exception printer and the script at `scriptPath`.
    static std::unique_ptr<JSContext> makeContext(const QString& scriptPath);

    // What the script expects before it runs: `window` to fill, timers that run their function
    // at once, and a console without members.
    static QString shimScript();

    static constexpr const char* resourceName = "scripts/quicktype.js";

private:
    std::unique_ptr<JSContext> m_context;
};

} // namespace brindlet
