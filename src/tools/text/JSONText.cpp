#include "tools/text/JSONText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

namespace brindlet::JSONText {

namespace {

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

// Whether a code unit continues a character begun before it (UTF-8 continuation bytes, UTF-16
// low surrogates): columns count characters.
inline bool continuesCharacter(char unit)
{
    return (static_cast<unsigned char>(unit) & 0xC0) == 0x80;
}
inline bool continuesCharacter(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

template <class Char> [[noreturn]] void fail(std::basic_string_view<Char> text, std::size_t at, const std::string& what)
{
    std::size_t line = 1;
    std::size_t lineStart = 0;
    const std::size_t end = std::min(at, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < end; ++i) {
        if (!continuesCharacter(text[i])) {
            ++column;
        }
    }
    throw Error(what + " at line " + std::to_string(line) + ", column " + std::to_string(column) + ".");
}

std::string describeCharacter(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    if (c >= 0x21 && c < 0x7F) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    std::uint32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && continuesCharacter(text[at + 1])) {
        cp = 0x10000 + ((c - 0xD800u) << 10) + (text[at + 1] - 0xDC00u);
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", cp);
    return buffer;
}

std::string describeCharacter(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x21 && c < 0x7F) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    // A UTF-8 sequence (or a control character): name its code point.
    std::uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else if (c >= 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if (c >= 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    }
    for (int i = 1; i <= extra && at + i < text.size(); ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", cp);
    return buffer;
}

template <class Char> int hexValue(Char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the four hex digits at `at`; -1 when they are not four hex digits.
template <class Char> long readHex4(std::basic_string_view<Char> text, std::size_t at)
{
    if (at + 4 > text.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexValue(text[at + i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

void appendCodePoint(std::u16string& out, std::uint32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
}

void appendCodePoint(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Bytes that end the fast scan of a string: the quote, the backslash, the slash (noted for the
// compact form) and the control characters, which JSON does not allow unescaped.
struct StringStops {
    bool stop[256] = {};
    constexpr StringStops()
    {
        for (int c = 0; c < 0x20; ++c) {
            stop[c] = true;
        }
        stop[static_cast<unsigned char>('"')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
        stop[static_cast<unsigned char>('/')] = true;
    }
};
constexpr StringStops kStringStops;

template <class Char> inline bool isStringStop(Char unit)
{
    const auto value = static_cast<std::make_unsigned_t<Char>>(unit);
    return value < 256 && kStringStops.stop[value];
}

// Whether `text` holds the ASCII `word` at `at`.
template <class Char> bool holdsAscii(std::basic_string_view<Char> text, std::size_t at, std::string_view word)
{
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (text[at + i] != static_cast<Char>(word[i])) {
            return false;
        }
    }
    return true;
}

// Code point order: UTF-8 bytes compare in it already; UTF-16 units need the surrogates moved
// above U+E000..U+FFFF.
inline bool codePointLess(std::string_view a, std::string_view b)
{
    return a < b;
}
inline bool codePointLess(std::u16string_view a, std::u16string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            const auto rank = [](char16_t unit) -> std::uint32_t {
                if (unit >= 0xD800) {
                    return unit >= 0xE000 ? unit - 0x800u : unit + 0x2000u;
                }
                return unit;
            };
            return rank(a[i]) < rank(b[i]);
        }
    }
    return a.size() < b.size();
}

// Where the writer puts its text: bytes for UTF-8, a QString for the editor's UTF-16 (so the
// result needs no copy).
template <class Char> struct Output;

template <> struct Output<char> {
    std::string text;
    void reserve(std::size_t size) { text.reserve(size); }
    void push(char c) { text.push_back(c); }
    void append(const char* units, std::size_t count) { text.append(units, count); }
    void repeat(std::size_t count, char c) { text.append(count, c); }
    void codePoint(std::uint32_t cp) { appendCodePoint(text, cp); }
};

template <> struct Output<char16_t> {
    QString text;
    void reserve(std::size_t size) { text.reserve(static_cast<qsizetype>(size)); }
    void push(char16_t c) { text.append(QChar(c)); }
    void append(const char16_t* units, std::size_t count)
    {
        text.append(reinterpret_cast<const QChar*>(units), static_cast<qsizetype>(count));
    }
    void repeat(std::size_t count, char16_t c) { text.resize(text.size() + static_cast<qsizetype>(count), QChar(c)); }
    void codePoint(std::uint32_t cp)
    {
        if (cp < 0x10000) {
            push(static_cast<char16_t>(cp));
        } else {
            push(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            push(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
};

template <class Char> class Parser {
public:
    using View = std::basic_string_view<Char>;

    explicit Parser(View text)
        : m_text(text)
    {
    }

    // Upper bounds of the written forms' sizes, known once the text is parsed.
    std::size_t prettySizeBound() const { return m_text.size() + m_prettyExtra + 16; }
    std::size_t compactSizeBound() const { return m_text.size() + m_slashes + 16; }

    std::vector<Node> parse()
    {
        if (m_text.size() >= UINT32_MAX) {
            throw Error("The text is too large to be read as JSON.");
        }
        // Every node takes at least two bytes of text (a value and its separator), so this never
        // grows: no copying of a large list half-way through.
        m_nodes.reserve(m_text.size() / 2 + 2);
        skipWhitespace();
        if (m_pos >= m_text.size()) {
            fail(m_text, m_pos, "Unexpected end of input: expected an object or an array");
        }
        const Char first = m_text[m_pos];
        if (first != '{' && first != '[') {
            if (first == '"' || first == '-' || (first >= '0' && first <= '9') || first == 't' || first == 'f'
                || first == 'n') {
                fail(m_text, m_pos, "The top level must be an object or an array, not a single value");
            }
            fail(m_text, m_pos,
                "Unexpected character " + describeCharacter(m_text, m_pos) + ": expected an object or an array");
        }
        parseDocument();
        skipWhitespace();
        if (m_pos < m_text.size()) {
            fail(m_text, m_pos,
                "Unexpected character " + describeCharacter(m_text, m_pos) + " after the end of the JSON text");
        }
        return std::move(m_nodes);
    }

private:
    void skipWhitespace()
    {
        while (m_pos < m_text.size()) {
            const Char c = m_text[m_pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                return;
            }
            ++m_pos;
        }
    }

    void parseDocument()
    {
        std::vector<std::uint32_t> open; // indices of the containers not yet closed
        for (;;) {
            // A value starts here.
            skipWhitespace();
            if (m_pos >= m_text.size()) {
                fail(m_text, m_pos, "Unexpected end of input: expected a value");
            }
            const Char c = m_text[m_pos];
            bool completed = true;
            // A new line, indentation, " : " and ','; the closing bracket's line is counted here too.
            m_prettyExtra += 4 * open.size() + 8;
            if (c == '{' || c == '[') {
                // Refused before anything grows with the depth (the pretty form's indentation
                // grows with its square).
                if (open.size() >= maximumDepth) {
                    fail(m_text, m_pos,
                        "The JSON text nests deeper than " + std::to_string(maximumDepth)
                            + " levels, more than can be shown");
                }
                const auto index = static_cast<std::uint32_t>(m_nodes.size());
                Node node;
                node.kind = c == '{' ? Kind::Object : Kind::Array;
                node.offset = static_cast<std::uint32_t>(m_pos);
                m_nodes.push_back(node);
                ++m_pos;
                skipWhitespace();
                const Char close = c == '{' ? '}' : ']';
                if (m_pos < m_text.size() && m_text[m_pos] == close) {
                    ++m_pos;
                    m_nodes[index].next = static_cast<std::uint32_t>(m_nodes.size());
                } else {
                    open.push_back(index);
                    ++m_nodes[index].length;
                    if (c == '{') {
                        parseKeyAndColon();
                    }
                    completed = false;
                }
            } else {
                parseScalar();
            }
            if (!completed) {
                continue;
            }
            // A value ended: continue or close the containers around it.
            for (;;) {
                if (open.empty()) {
                    return;
                }
                const std::uint32_t top = open.back();
                const bool isObject = m_nodes[top].kind == Kind::Object;
                skipWhitespace();
                if (m_pos >= m_text.size()) {
                    fail(m_text, m_pos,
                        isObject ? "Unexpected end of input: the object is not closed with '}'"
                                 : "Unexpected end of input: the array is not closed with ']'");
                }
                const Char next = m_text[m_pos];
                if (next == ',') {
                    ++m_pos;
                    ++m_nodes[top].length;
                    if (isObject) {
                        parseKeyAndColon();
                    }
                    break;
                }
                if (next == (isObject ? '}' : ']')) {
                    ++m_pos;
                    m_nodes[top].next = static_cast<std::uint32_t>(m_nodes.size());
                    open.pop_back();
                    continue;
                }
                fail(m_text, m_pos,
                    "Unexpected character " + describeCharacter(m_text, m_pos)
                        + (isObject ? ": expected ',' or '}' after an object member"
                                    : ": expected ',' or ']' after an array element"));
            }
        }
    }

    void parseKeyAndColon()
    {
        skipWhitespace();
        if (m_pos >= m_text.size()) {
            fail(m_text, m_pos, "Unexpected end of input: expected a key in double quotes");
        }
        if (m_text[m_pos] != '"') {
            fail(m_text, m_pos,
                "Unexpected character " + describeCharacter(m_text, m_pos) + ": expected a key in double quotes");
        }
        parseString();
        skipWhitespace();
        if (m_pos >= m_text.size()) {
            fail(m_text, m_pos, "Unexpected end of input: expected ':' after an object key");
        }
        if (m_text[m_pos] != ':') {
            fail(m_text, m_pos,
                "Unexpected character " + describeCharacter(m_text, m_pos) + ": expected ':' after an object key");
        }
        ++m_pos;
    }

    void parseScalar()
    {
        const Char c = m_text[m_pos];
        if (c == '"') {
            parseString();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            parseNumber();
        } else if (c == 't') {
            parseLiteral("true", Kind::True);
        } else if (c == 'f') {
            parseLiteral("false", Kind::False);
        } else if (c == 'n') {
            parseLiteral("null", Kind::Null);
        } else {
            fail(m_text, m_pos, "Unexpected character " + describeCharacter(m_text, m_pos) + ": expected a value");
        }
    }

    void parseLiteral(std::string_view word, Kind kind)
    {
        if (!holdsAscii(m_text, m_pos, word)) {
            fail(m_text, m_pos, "Invalid value: expected '" + std::string(word) + "'");
        }
        Node node;
        node.kind = kind;
        node.offset = static_cast<std::uint32_t>(m_pos);
        node.length = static_cast<std::uint32_t>(word.size());
        m_pos += word.size();
        node.next = static_cast<std::uint32_t>(m_nodes.size() + 1);
        m_nodes.push_back(node);
    }

    void parseNumber()
    {
        const std::size_t start = m_pos;
        const auto digitAt = [&](std::size_t i) { return i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; };
        if (m_text[m_pos] == '-') {
            ++m_pos;
        }
        if (!digitAt(m_pos)) {
            fail(m_text, start, "Invalid number: expected a digit");
        }
        if (m_text[m_pos] == '0') {
            ++m_pos;
            if (digitAt(m_pos)) {
                fail(m_text, start, "Invalid number: a leading zero must not be followed by digits");
            }
        } else {
            while (digitAt(m_pos)) {
                ++m_pos;
            }
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!digitAt(m_pos)) {
                fail(m_text, start, "Invalid number: expected a digit after the decimal point");
            }
            while (digitAt(m_pos)) {
                ++m_pos;
            }
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                ++m_pos;
            }
            if (!digitAt(m_pos)) {
                fail(m_text, start, "Invalid number: expected a digit in the exponent");
            }
            while (digitAt(m_pos)) {
                ++m_pos;
            }
        }
        Node node;
        node.kind = Kind::Number;
        node.offset = static_cast<std::uint32_t>(start);
        node.length = static_cast<std::uint32_t>(m_pos - start);
        node.next = static_cast<std::uint32_t>(m_nodes.size() + 1);
        m_nodes.push_back(node);
    }

    void parseString()
    {
        const std::size_t quote = m_pos;
        ++m_pos;
        const std::size_t start = m_pos;
        std::uint8_t flags = 0;
        const Char* data = m_text.data();
        const std::size_t size = m_text.size();
        for (;;) {
            while (m_pos < size && !isStringStop(data[m_pos])) {
                ++m_pos;
            }
            if (m_pos >= size) {
                fail(m_text, quote, "Unterminated string");
            }
            const Char c = data[m_pos];
            if (c == '"') {
                break;
            }
            if (c == '/') {
                flags |= HasSlash;
                ++m_slashes;
                ++m_pos;
                continue;
            }
            if (c == '\\') {
                flags |= HasEscape;
                parseEscape();
                continue;
            }
            fail(m_text, m_pos, "Unescaped control character " + describeCharacter(m_text, m_pos) + " in a string");
        }
        Node node;
        node.kind = Kind::String;
        node.offset = static_cast<std::uint32_t>(start);
        node.length = static_cast<std::uint32_t>(m_pos - start);
        node.flags = flags;
        node.next = static_cast<std::uint32_t>(m_nodes.size() + 1);
        m_nodes.push_back(node);
        ++m_pos; // the closing quote
    }

    void parseEscape()
    {
        const std::size_t at = m_pos;
        if (m_pos + 1 >= m_text.size()) {
            fail(m_text, at, "Unterminated string");
        }
        const Char c = m_text[m_pos + 1];
        switch (c) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_pos += 2;
            return;
        case 'u':
            break;
        default:
            fail(m_text, at, "Invalid escape sequence '\\" + describeCharacter(m_text, m_pos + 1) + "' in a string");
        }
        const long unit = readHex4(m_text, m_pos + 2);
        if (unit < 0) {
            fail(m_text, at, "Invalid \\u escape: expected four hexadecimal digits");
        }
        m_pos += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            fail(m_text, at, "Invalid \\u escape: a low surrogate without a high surrogate before it");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const bool pair = m_pos + 1 < m_text.size() && m_text[m_pos] == '\\' && m_text[m_pos + 1] == 'u';
            const long low = pair ? readHex4(m_text, m_pos + 2) : -1;
            if (low < 0xDC00 || low > 0xDFFF) {
                fail(m_text, at, "Invalid \\u escape: a high surrogate without a low surrogate after it");
            }
            m_pos += 6;
        }
    }

    View m_text;
    std::size_t m_pos = 0;
    std::vector<Node> m_nodes;
    std::size_t m_prettyExtra = 0;
    std::size_t m_slashes = 0;
};

template <class Char> class Writer {
public:
    using View = std::basic_string_view<Char>;
    using Text = std::basic_string<Char>;

    Writer(View text, const std::vector<Node>& nodes, bool pretty, std::size_t sizeBound)
        : m_text(text)
        , m_nodes(nodes)
        , m_pretty(pretty)
        , m_sizeBound(sizeBound)
    {
    }

    auto write()
    {
        // Written in place: the bound holds the whole result (decoded escapes never grow, the
        // compact form adds one byte per "/", the pretty form what the parser counted).
        m_out.reserve(m_sizeBound);
        writeDocument();
        return std::move(m_out.text);
    }

private:
    struct Frame {
        std::uint32_t begin; // members of this container in m_order, from begin to end
        std::uint32_t end;
        std::uint32_t position;
        bool isObject;
    };

    void writeDocument()
    {
        beginValue(0);
        while (!m_frames.empty()) {
            const std::size_t depth = m_frames.size();
            Frame& frame = m_frames.back();
            if (frame.position == frame.end) {
                if (m_pretty) {
                    newline(depth - 1);
                }
                m_out.push(frame.isObject ? '}' : ']');
                m_order.resize(frame.begin);
                m_frames.pop_back();
                continue;
            }
            if (frame.position != frame.begin) {
                m_out.push(',');
            }
            if (m_pretty) {
                newline(depth);
            }
            const std::uint32_t member = m_order[frame.position++];
            if (frame.isObject) {
                writeString(m_nodes[member]);
                if (m_pretty) {
                    appendAscii(" : ");
                } else {
                    m_out.push(':');
                }
                beginValue(member + 1); // may push a frame: `frame` is not used after this
            } else {
                beginValue(member);
            }
        }
    }

    // Writes a scalar whole, or a container's opening bracket and pushes its frame.
    void beginValue(std::uint32_t index)
    {
        const Node& node = m_nodes[index];
        switch (node.kind) {
        case Kind::String:
            writeString(node);
            return;
        case Kind::Number:
        case Kind::True:
        case Kind::False:
        case Kind::Null:
            m_out.append(m_text.data() + node.offset, node.length);
            return;
        case Kind::Object:
        case Kind::Array:
            break;
        }
        const bool isObject = node.kind == Kind::Object;
        if (node.length == 0) {
            appendAscii(isObject ? "{}" : "[]");
            return;
        }
        const auto begin = static_cast<std::uint32_t>(m_order.size());
        std::uint32_t child = index + 1;
        for (std::uint32_t i = 0; i < node.length; ++i) {
            m_order.push_back(child);
            child = isObject ? m_nodes[child + 1].next : m_nodes[child].next;
        }
        if (isObject) {
            arrangeMembers(begin);
        }
        m_out.push(isObject ? '{' : '[');
        m_frames.push_back(Frame { begin, static_cast<std::uint32_t>(m_order.size()), begin, isObject });
    }

    // Orders an object's members (m_order from `begin` to its end): sorted by key for the pretty
    // form, document order for the compact one; a key that comes again later is dropped, so the
    // last value wins.
    void arrangeMembers(std::uint32_t begin)
    {
        const std::size_t count = m_order.size() - begin;
        if (count < 2) {
            return;
        }
        m_keys.clear();
        m_decodedKeys.clear();
        for (std::size_t i = 0; i < count; ++i) {
            m_keys.push_back(KeyRef { keyBytes(m_order[begin + i]), static_cast<std::uint32_t>(i) });
        }
        if (m_pretty || count > 16) {
            std::stable_sort(m_keys.begin(), m_keys.end(),
                [](const KeyRef& a, const KeyRef& b) { return codePointLess(a.bytes, b.bytes); });
        }
        if (m_pretty) {
            m_scratch.assign(m_order.begin() + begin, m_order.end());
            std::size_t kept = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (i + 1 < count && m_keys[i].bytes == m_keys[i + 1].bytes) {
                    continue; // a later duplicate follows (the sort is stable)
                }
                m_order[begin + kept++] = m_scratch[m_keys[i].position];
            }
            m_order.resize(begin + kept);
            return;
        }
        // Compact: keep document order, drop every occurrence of a key but its last.
        m_dropped.assign(count, false);
        bool anyDropped = false;
        if (count > 16) {
            for (std::size_t i = 0; i + 1 < count; ++i) {
                if (m_keys[i].bytes == m_keys[i + 1].bytes) {
                    m_dropped[m_keys[i].position] = true;
                    anyDropped = true;
                }
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                for (std::size_t j = i + 1; j < count; ++j) {
                    if (m_keys[i].bytes == m_keys[j].bytes) {
                        m_dropped[i] = true;
                        anyDropped = true;
                        break;
                    }
                }
            }
        }
        if (anyDropped) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (!m_dropped[i]) {
                    m_order[begin + kept++] = m_order[begin + i];
                }
            }
            m_order.resize(begin + kept);
        }
    }

    // A key's decoded bytes, for comparing keys.
    View keyBytes(std::uint32_t index)
    {
        const Node& node = m_nodes[index];
        const View raw(m_text.data() + node.offset, node.length);
        if (!(node.flags & HasEscape)) {
            return raw;
        }
        Text& decoded = m_decodedKeys.emplace_back();
        decodeInto(decoded, raw);
        return decoded;
    }

    static void decodeInto(Text& out, View raw)
    {
        for (std::size_t i = 0; i < raw.size();) {
            if (raw[i] != '\\') {
                out.push_back(raw[i++]);
                continue;
            }
            const Char c = raw[i + 1];
            switch (c) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                std::uint32_t cp = static_cast<std::uint32_t>(readHex4(raw, i + 2));
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    const auto low = static_cast<std::uint32_t>(readHex4(raw, i + 8));
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
                appendCodePoint(out, cp);
                i += 6;
                continue;
            }
            default: // '"', '\\' and '/'
                out.push_back(c);
                break;
            }
            i += 2;
        }
    }

    void writeString(const Node& node)
    {
        const View raw(m_text.data() + node.offset, node.length);
        m_out.push('"');
        if (!(node.flags & HasEscape) && (m_pretty || !(node.flags & HasSlash))) {
            m_out.append(raw.data(), raw.size());
        } else {
            writeEscaped(raw);
        }
        m_out.push('"');
    }

    // Writes a string's content again: escapes decoded, then written with this form's escaping.
    void writeEscaped(View raw)
    {
        std::size_t run = 0;
        for (std::size_t i = 0; i < raw.size();) {
            const Char c = raw[i];
            if (c != '\\' && c != '/') {
                ++i;
                continue;
            }
            m_out.append(raw.data() + run, i - run);
            if (c == '/') {
                writeSlash();
                ++i;
                run = i;
                continue;
            }
            const Char e = raw[i + 1];
            if (e == 'u') {
                std::uint32_t cp = static_cast<std::uint32_t>(readHex4(raw, i + 2));
                i += 6;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    const auto low = static_cast<std::uint32_t>(readHex4(raw, i + 2));
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
                writeCodePoint(cp);
            } else {
                if (e == '/') {
                    writeSlash();
                } else {
                    m_out.push('\\');
                    m_out.push(e);
                }
                i += 2;
            }
            run = i;
        }
        m_out.append(raw.data() + run, raw.size() - run);
    }

    void writeSlash()
    {
        if (m_pretty) {
            m_out.push('/');
        } else {
            appendAscii("\\/");
        }
    }

    void writeCodePoint(std::uint32_t cp)
    {
        switch (cp) {
        case '"':
            appendAscii("\\\"");
            return;
        case '\\':
            appendAscii("\\\\");
            return;
        case '/':
            writeSlash();
            return;
        case '\b':
            appendAscii("\\b");
            return;
        case '\f':
            appendAscii("\\f");
            return;
        case '\n':
            appendAscii("\\n");
            return;
        case '\r':
            appendAscii("\\r");
            return;
        case '\t':
            appendAscii("\\t");
            return;
        default:
            break;
        }
        if (cp < 0x20) {
            static const char digits[] = "0123456789abcdef";
            appendAscii("\\u00");
            m_out.push(digits[cp >> 4]);
            m_out.push(digits[cp & 0xF]);
            return;
        }
        m_out.codePoint(cp);
    }

    void appendAscii(std::string_view ascii)
    {
        for (const char c : ascii) {
            m_out.push(static_cast<Char>(c));
        }
    }

    void newline(std::size_t depth)
    {
        m_out.push('\n');
        m_out.repeat(depth * 2, ' ');
    }

    struct KeyRef {
        View bytes;
        std::uint32_t position;
    };

    View m_text;
    const std::vector<Node>& m_nodes;
    bool m_pretty;
    std::size_t m_sizeBound;
    Output<Char> m_out;
    std::vector<std::uint32_t> m_order;
    std::vector<Frame> m_frames;
    std::vector<KeyRef> m_keys;
    std::deque<Text> m_decodedKeys;
    std::vector<bool> m_dropped;
    std::vector<std::uint32_t> m_scratch;
};

template <class Char> std::basic_string<Char> reserialise(std::basic_string_view<Char> text, bool pretty)
{
    Parser<Char> parser(text);
    const std::vector<Node> nodes = parser.parse();
    return Writer<Char>(text, nodes, pretty, pretty ? parser.prettySizeBound() : parser.compactSizeBound()).write();
}

// The editor's text is read and written as UTF-16 as it is: no conversion on either side.
QString reserialise(const QString& text, bool pretty)
{
    const std::u16string_view units(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    Parser<char16_t> parser(units);
    const std::vector<Node> nodes = parser.parse();
    return Writer<char16_t>(units, nodes, pretty, pretty ? parser.prettySizeBound() : parser.compactSizeBound())
        .write();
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
