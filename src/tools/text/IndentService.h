#pragma once

#include "script/JSContext.h"

#include <QString>

#include <memory>

namespace brindlet {

// Re-indents source text with the "indent" script (global `indent`, member `js`), always with
// four spaces per level. One thread at a time (FormatService keeps its own on its worker). The
// shared instance is made on first use and kept.
class IndentService {
public:
    static IndentService& shared();

    // An indenter running the script file at `scriptPath` (see SQLFormatter).
    explicit IndentService(const QString& scriptPath);

    // The re-indented text; the input itself when the script is missing, throws, gives
    // undefined or runs past its context's time limit (then `timedOut`, when given, is set).
    QString indent(const QString& text, bool* timedOut = nullptr) const;

    JSContext* context() const { return m_context.get(); }

    static constexpr const char* resourceName = "scripts/indent.js";
    // The indentation of one level, whatever the editor's own settings.
    static constexpr const char* tabString = "    ";

private:
    std::unique_ptr<JSContext> m_context;
};

} // namespace brindlet
