#pragma once

#include <QList>
#include <QString>

namespace gallimont {

// A run of highlighted text: `length` UTF-16 units from `start`, inside `scope`, the classes of
// the nested highlight elements from the outermost in: levels apart by a space, the classes of
// one level joined by dots ("hljs-function hljs-title.function_"). Runs never overlap and come
// in text order; text outside every run has no scope.
struct HighlightSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    QString scope;

    qsizetype end() const { return start + length; }
    bool operator==(const HighlightSpan&) const = default;
};

// Turns highlight.js's HTML (escaped text inside <span class="..."> elements) into runs over
// `text`, the text that was highlighted. Nothing when the HTML does not spell out exactly
// that text (the runs could not be trusted).
QList<HighlightSpan> spansFromHighlightHtml(const QString& html, const QString& text);

} // namespace gallimont
