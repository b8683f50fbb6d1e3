/*
 * Parses the text into a list of nodes and lets Writer walk that list to produce the new text. One
 * template serves both encodings, and the public functions only choose the form; a parse error
 * passes through them as an exception.
 */
#include "tools/text/JSONText.h"

#include "tools/text/JSONTextWriter.h"

#include "foundation/json/JsonSyntax.h"

#include <string>

namespace brindlet::JSONText {

namespace {

using plimsworth::JsonSyntax::Document;

template <class Char> auto reserialise(std::basic_string_view<Char> text, bool pretty)
{
    const Document document
        = plimsworth::JsonSyntax::parse(text, plimsworth::JsonSyntax::TopLevel::container, maximumDepth);
    // Compact text grows only by a backslash per slash: 100 units with 3 slashes reserve 100 + 3 +
    // 16 = 119.
    const std::size_t bound = text.size() + (pretty ? document.prettyExtra : document.slashes) + 16;
    return Writer<Char>(text, document.nodes, pretty, bound).write();
}

// The editor's text is read and written as UTF-16 as it is: no conversion on either side.
QString reserialise(const QString& text, bool pretty)
{
    return reserialise(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        pretty);
}

} // namespace

QString pretty(const QString& text)
{
    return reserialise(text, true);
}

QString compact(const QString& text)
{
    return reserialise(text, false);
}

std::string prettyUtf8(std::string_view utf8)
{
    return reserialise(utf8, true);
}

std::string compactUtf8(std::string_view utf8)
{
    return reserialise(utf8, false);
}

} // namespace brindlet::JSONText
