#pragma once

// Helpers for tests of web pages.

#include "support/TestSupport.h"

#include <QVariant>
#include <QWebEnginePage>

namespace testsupport {

// The value of a script expression in `page`, waiting for the answer.
inline QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitUntil([&] { return done; });
    return result;
}

} // namespace testsupport
