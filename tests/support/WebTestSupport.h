#pragma once

// Helpers for tests of web pages.

#include "editors/web/WebSurface.h"
#include "support/TestSupport.h"

#include <QVariant>

namespace testsupport {

// The value of a script expression in the page of `surface`, waiting for the answer.
inline QVariant evaluate(brindlet::WebSurface* surface, const QString& script)
{
    QVariant result;
    bool done = false;
    surface->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitUntil([&] { return done; });
    return result;
}

} // namespace testsupport
