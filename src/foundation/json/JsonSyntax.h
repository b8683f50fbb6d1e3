#pragma once

// Strict JSON syntax, as RFC 8259 writes it: no trailing commas, no leading zeros, no "1." or
// ".5", only the escapes the grammar names, no raw control characters in strings, nothing after
// the value; a byte-order mark at the start is skipped, and a number must be within the range
// of a double (no overflow to infinity, no underflow of non-zero digits to zero), since the JSON
// layer reads numbers as doubles. Both the JSON layer's reader (every stored file) and the JSON tool read through it,
// so a text is valid JSON in one place exactly when it is in the other.
//
//     const JsonSyntax::Document document = JsonSyntax::parse(utf8);   // throws JsonSyntax::Error
//
// The result is a flat list of nodes (no values are built); readers that need values decode
// the nodes' text themselves.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plimsworth::JsonSyntax {

// What is wrong and where: "... at line L, column C." (both counted from 1, columns in characters).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// The parsed document is a flat list of nodes in document order. A container's members follow
// it directly; `next` is the index just past a node's whole subtree, so siblings are reached
// without recursion. Object members are a key node (a string) followed by the value's subtree.
enum class Kind : std::uint8_t { Object, Array, String, Number, True, False, Null };

enum StringFlags : std::uint8_t {
    HasEscape = 1, // holds a backslash sequence: decode before writing
    HasSlash = 2, // holds a literal '/', which the compact form escapes
};

struct Node {
    std::uint32_t next = 0;
    std::uint32_t offset = 0; // strings: first byte after the opening quote; others: first byte
    std::uint32_t length = 0; // strings and numbers: bytes; containers: members
    Kind kind = Kind::Null;
    std::uint8_t flags = 0;
};

enum class TopLevel : std::uint8_t {
    container, // an object or an array, as documents for people are
    anyValue, // any value, a single string or number included
};

struct Document {
    std::vector<Node> nodes;
    // Characters a pretty form adds (new lines, indentation, " : "), and the number of literal
    // "/" in strings: upper bounds for writers that rebuild the text.
    std::size_t prettyExtra = 0;
    std::size_t slashes = 0;
};

// No limit on how deep objects and arrays nest.
inline constexpr std::size_t unlimitedDepth = static_cast<std::size_t>(-1);

// Offsets and lengths are in code units of the text given (bytes for UTF-8, which is not itself
// checked here: the caller decides what invalid UTF-8 means). Nesting deeper than `maximumDepth`
// is refused where it starts, before anything grows with the depth.
Document parse(
    std::string_view text, TopLevel topLevel = TopLevel::container, std::size_t maximumDepth = unlimitedDepth);
Document parse(
    std::u16string_view text, TopLevel topLevel = TopLevel::container, std::size_t maximumDepth = unlimitedDepth);

// The value of the four hex digits at `at`; -1 when they are not four hex digits.
long readHex4(std::string_view text, std::size_t at);
long readHex4(std::u16string_view text, std::size_t at);

void appendCodePoint(std::string& out, std::uint32_t cp);
void appendCodePoint(std::u16string& out, std::uint32_t cp);

} // namespace plimsworth::JsonSyntax
