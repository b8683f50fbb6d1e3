#pragma once

#include "tools/script/JSContext.h"

#include <QString>

#include <memory>

namespace brindlet {

// Formats SQL text with the "sql-formatter" script (global `sqlFormatter`, member `format`).
// Main thread only. The shared instance is made on first use and kept for the process.
class SQLFormatter {
public:
    static SQLFormatter& shared();

    // A formatter running the script file at `scriptPath`; a missing, unreadable or non-UTF-8
    // file leaves the context without any script.
    explicit SQLFormatter(const QString& scriptPath);

    // The formatted text; the input itself when the script is missing, throws or gives
    // undefined (or a value without a string form).
    QString format(const QString& sql) const;

    JSContext* context() const { return m_context.get(); }

    // Where the shared instance's script is looked up among the resources.
    static constexpr const char* resourceName = "scripts/sql-formatter.js";

private:
    std::unique_ptr<JSContext> m_context;
};

} // namespace brindlet
