#pragma once

#include "tools/generators/QuickType.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace brindlet {

class QuickTypeJsService;

// Turns a JSON sample into model source code with the quicktype script of QuickTypeJsService.
// One thread at a time: the callbacks run on the thread that calls generate().
class QuickTypeService {
public:
    using Callback = std::function<void(const QString&)>;

    // A service running its generations in `scripts`' context.
    explicit QuickTypeService(QuickTypeJsService& scripts);

    // Generates code for `input` under `options`. On success `onSuccess` gets the code (lines
    // that start with "//" dropped, blank ends trimmed); when the library refuses the sample
    // (not JSON, say) `onFailure` gets its error text; a run stopped by the script time limit
    // also reaches `onFailure`. A script exception (the library missing) is only printed, and
    // without a context nothing happens. The callbacks may run before or after this returns.
    // Each call replaces the previous call's callbacks. The input and the type name reach the
    // script only as call arguments.
    void generate(
        const QString& input, const QuickType::Options& options, Callback onSuccess, Callback onFailure) const;

    // The definition of the script function `generateJson(input, typeName)` for `options`.
    static QString generateJsonScript(const QuickType::Options& options);
    // The generated code from the library's lines (see generate()).
    static QString resultText(const QStringList& lines);

private:
    QuickTypeJsService& m_scripts;
};

} // namespace brindlet
