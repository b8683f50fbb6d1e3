#pragma once

#include <QString>

#include <variant>

namespace brindlet {

// XML text laid out again, for the XML tool.
//
// beautify() parses the text (trimmed of white space and line breaks at both ends first) and
// writes it back with every element on its own line, indented two spaces per level. It keeps the
// XML declaration as written, the document type declaration, processing instructions, comments,
// namespace declarations and attributes; CDATA sections stay CDATA sections. Text that is only
// white space between elements is dropped; any other text is kept, and an element holding text
// keeps its content on one line. Entities declared in the document's own DTD are written out
// expanded.
//
// minify() does not parse: it cuts the text at every newline character (LF, VT, FF, CR, NEL,
// LS, PS), trims spaces and tabs at both ends of each piece and joins the pieces with nothing
// between them.
class XmlFormatter {
public:
    // Why a text is not well-formed XML: the parser's message and where it stopped, in the lines
    // of the text as given (line from 1, column = characters of that line read so far).
    struct ParseError {
        QString message;
        qint64 line = 0;
        qint64 column = 0;

        // "Line 3, column 11: Opening and ending tag mismatch."
        QString description() const;
        bool operator==(const ParseError&) const = default;
    };

    static std::variant<QString, ParseError> beautify(const QString& text);
    static QString minify(const QString& text);
};

} // namespace brindlet
