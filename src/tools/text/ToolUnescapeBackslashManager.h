#pragma once

#include "tools/framework/ToolIOManager.h"

#include <QChar>
#include <QList>
#include <utility>

namespace brindlet {

// The Unescape Backslash tool's model: the escaped input and its unescaped output, written only
// when the user asks (unescape()). One shared instance; nothing is stored.
class ToolUnescapeBackslashManager final : public ToolIOManager {
    Q_OBJECT
public:
    static ToolUnescapeBackslashManager& shared();

    explicit ToolUnescapeBackslashManager(QObject* parent = nullptr);

    // The escapes understood: the character after the backslash, and what the pair stands for.
    static const QList<std::pair<QChar, QChar>>& replacements();

    // The text with its escapes replaced, in one left-to-right scan: a backslash followed by a
    // character of the table becomes that character's meaning (both are consumed, so "\\n" is a
    // backslash followed by "n"); any other backslash stays as it is.
    static QString unescaped(const QString& text);

    // output = the input unescaped.
    void unescape();

protected:
    Conversion conversion() const override;
};

} // namespace brindlet
