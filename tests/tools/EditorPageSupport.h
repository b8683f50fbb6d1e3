#pragma once

// Helpers for the tests of tool pages with code panes: what a pane's page hands the program, and
// pastes made in the page itself.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "editors/web/WebSurface.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <algorithm>

namespace testsupport {

// The longest text the program was handed by a pane's page in an edit report, from when it is
// watched on.
struct ReportWatch {
    qsizetype longest = 0;

    explicit ReportWatch(brindlet::EditorView* editor)
    {
        QObject::connect(editor->editor()->host()->surface(), &brindlet::WebSurface::messagePosted,
            [this](const QString& name, const QJsonValue& body) {
                if (name == QLatin1String("aceEditorDidChanged")) {
                    longest = std::max(longest, body.toString().size());
                }
            });
    }
};

// Pastes a text of `length` characters over the whole text of the editor itself (as a paste from
// the keyboard or the page's menu does).
inline void pasteInPage(brindlet::EditorView* editor, qsizetype length)
{
    // In lines of 100, as a long text comes: one line of megabytes takes the editor minutes to lay out.
    editor->editor()->host()->host().evaluate(
        QStringLiteral("editor.selectAll(); editor.onPaste(('x'.repeat(99) + '\\n').repeat(%1) + 'x'.repeat(%2));")
            .arg(length / 100)
            .arg(length % 100));
}

} // namespace testsupport
