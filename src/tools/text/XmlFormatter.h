#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace brindlet {

// XML text laid out again, for the XML tool.
//
// beautify() parses the text (trimmed of white space and line breaks at both ends first) and
// writes it back with every element, CDATA section, comment and processing instruction on its
// own line, indented two spaces per level. It keeps the XML declaration as written, the document
// type declaration, namespace declarations and attributes; a CDATA section stays a CDATA section
// with its content unchanged. Text that is only white space between those lines is dropped. An
// element with text of its own (words beside or without child elements) keeps its whole content
// as it stands, white space and line breaks included, with nothing added inside it. Entities
// declared in the document's own DTD are written out expanded.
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

    // Elements nested deeper than this are refused as an error, before any output is written
    // for them.
    static constexpr int maximumDepth = 512;
    // An output that grows past this many UTF-16 units (deep indentation repeated) is refused
    // as an error too.
    static constexpr qsizetype maximumOutputSize = 64 * 1024 * 1024;

    static std::variant<QString, ParseError> beautify(const QString& text);
    static QString minify(const QString& text);

    // A long document (from partsThreshold UTF-16 units) is beautified in up to maximumParts
    // parts on as many threads, each part a run of the root element's children; the result is
    // the same as in one piece. A document that cannot be cut that way (text directly in its
    // root, for one) or that fails to parse is done in one piece.
    static constexpr qsizetype partsThreshold = 512 * 1024;
    static constexpr int maximumParts = 8;
    // `trimmed` beautified in up to `parts` parts; nothing when it cannot be cut or a part fails.
    static std::optional<QString> beautifyInParts(const QString& trimmed, int parts);
};

} // namespace brindlet
