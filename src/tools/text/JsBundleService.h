#pragma once

#include "script/JSContext.h"

#include <QString>

#include <memory>

namespace brindlet {

// Holds the script context of the "bundle" script: the calculator's `bundle.mathEvaluate(text)`
// and the diff functions `bundle.diffChars/diffWords/diffLines/diffSentences/diffJson/diffCss`
// (oldText, newText), which give arrays of { value, added, removed }. Its users call those
// members through context(). Every exception in this context is written to standard output
// as one line "JS Exception: <description>". Main thread only.
class JsBundleService {
public:
    static JsBundleService& shared();

    // A service running the script file at `scriptPath` (see SQLFormatter).
    explicit JsBundleService(const QString& scriptPath);

    JSContext* context() const { return m_context.get(); }

    static constexpr const char* resourceName = "scripts/bundle.js";

private:
    std::unique_ptr<JSContext> m_context;
};

} // namespace brindlet
