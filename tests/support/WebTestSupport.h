#pragma once

// Helpers for tests of web pages.

#include "editors/web/WebSurface.h"
#include "support/TestSupport.h"

#include <QVariant>

#include <memory>
#include <optional>

namespace testsupport {

// The value of a script expression in the page of `surface`, waiting for the answer (an invalid
// value when none came in time). A late answer lands in state the callback shares, never on the
// stack of a call that has returned.
inline QVariant evaluate(brindlet::WebSurface* surface, const QString& script, int timeoutMs = 30000)
{
    const auto answer = std::make_shared<std::optional<QVariant>>();
    surface->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    waitUntil([&] { return answer->has_value(); }, timeoutMs);
    return answer->value_or(QVariant());
}

} // namespace testsupport
