#pragma once

#include <QString>

#include <optional>

namespace brindlet {

// Formats Swift source by re-indenting it; it never adds, removes or joins anything but the
// blanks at the start and end of lines.
//
// - Each bracket ( [ { opened on a line indents the lines up to its closing bracket by four
//   spaces (brackets opened together on one line count once); a line that starts with closing
//   brackets lines up with the line that opened them.
// - `case` and `default` labels of a `switch` line up with the `switch`.
// - A line that continues a statement (it starts with `.member` or a binary operator, or the
//   line before ends with `=` or a binary operator) is indented one more step.
// - Multi-line string literals are left exactly as they are (their indentation is part of
//   their value), and so is the line their closing delimiter is on; lines inside a block
//   comment move with the line that opens it.
// - Trailing blanks are removed, except where a line ends inside a string literal.
//
// Comments, string literals (with escapes, interpolations of any depth, multi-line and raw
// strings) and `#/.../#` regular expressions are lexed, so brackets inside them do not count.
// Formatting twice gives the same text as formatting once.
class SwiftFormatter {
public:
    // The formatted source, or nothing when it cannot be lexed (an unterminated string or
    // comment) or its brackets do not balance.
    static std::optional<QString> format(const QString& source);
};

} // namespace brindlet
