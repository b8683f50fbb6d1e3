#pragma once

// A stand-in for the editor page: records every script the host runs and answers scripts
// that wait for a result.

#include "editors/web/AceEditorHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace testsupport {

class FakeAceTransport : public brindlet::AceScriptTransport {
public:
    // The statements run, in order; a statement sent with a completion is recorded as sent by
    // the caller (without the wrapper that reports its outcome).
    QStringList scripts;
    // What a statement with a completion gives back (as the page's wrapper does).
    QVariant nextResult = QVariantMap { { QStringLiteral("ok"), true } };

    // Called with each statement as recorded, after its completion ran (the page's side).
    std::function<void(const QString&)> onScript;

    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        const QString recorded = done ? unwrap(script) : script;
        scripts.append(recorded);
        if (done) {
            done(nextResult);
        }
        if (onScript) {
            onScript(recorded);
        }
    }

    static QString unwrap(const QString& script)
    {
        const QString start = QStringLiteral("(0,eval)(");
        const qsizetype from = script.indexOf(start);
        const qsizetype to = script.lastIndexOf(QStringLiteral(")};}catch"));
        if (from < 0 || to < 0) {
            return script;
        }
        const QString literal = script.mid(from + start.size(), to - from - start.size());
        return QJsonDocument::fromJson((QStringLiteral("[") + literal + QStringLiteral("]")).toUtf8())
            .array()
            .at(0)
            .toString();
    }
};

} // namespace testsupport
