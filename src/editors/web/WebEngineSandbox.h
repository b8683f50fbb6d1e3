#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <sys/types.h>

namespace brindlet {

// Whether the web engine can start in this process. The engine runs its pages in a sandbox that
// it refuses to set up for root: started as root with the sandbox on, it ends the whole process
// the first time a page is made, taking everything not yet saved with it. So the application
// asks before anything can be typed:
//
//     if (const QString refusal = WebEngineSandbox::refusal(); !refusal.isEmpty()) { tell and quit }
class WebEngineSandbox {
public:
    // The variable that lets the engine run without its sandbox.
    static constexpr const char* disablingVariable = "QTWEBENGINE_DISABLE_SANDBOX";

    // Why the engine cannot run for a process of `effectiveUser` with `environment`; empty when
    // it can: any user but root, or root with the sandbox turned off (the variable above set to
    // a value other than "0", or "--no-sandbox" among the engine's flags).
    static QString refusal(uid_t effectiveUser, const QProcessEnvironment& environment);
    // The same for this process.
    static QString refusal();
};

} // namespace brindlet
