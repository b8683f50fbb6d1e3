/*
 * Checks JSON text strictly from front to back and records it as a flat list of nodes instead of a
 * tree. One Parser template serves UTF-8 and UTF-16; the public functions at the end choose the
 * unit type. parse checks the top level, then parseDocument loops over values with its own stack
 * of open containers, while the string, number and literal steps move the shared cursor m_pos and
 * append to m_nodes. Nodes refer to the text by offset and length, so the text is needed to read
 * them back. A syntax error throws through fail, with line and column.
 */
#include "foundation/json/JsonSyntax.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace plimsworth::JsonSyntax {

namespace {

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
        // A CR LF pair counts as one line end, because the LF alone is tested.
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

// Needs `at` inside the text. Visible ASCII is quoted; a space or control character is shown by
// number, as in U+0020.
std::string describeCharacter(std::u16string_view text, std::size_t at)
{
    const char16_t c = text[at];
    if (c >= 0x21 && c < 0x7F) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    std::uint32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && continuesCharacter(text[at + 1])) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A surrogate
        // without its partner is shown by its own value.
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
    // The lead byte tells how many continuation bytes follow, and its mask keeps the payload bits.
    // E2 82 AC starts as 2, becomes 0x82, then U+20AC.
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
    // The size test stops a sequence that the end of the text cuts short.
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
template <class Char> long readHex4Units(std::basic_string_view<Char> text, std::size_t at)
{
    // Fewer than four units left counts as not being hex digits, so callers need no length check
    // of their own.
    if (at + 4 > text.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = hexValue(text[at + i]);
        if (digit < 0) {
            return -1;
        }
        // For "00e9" the value runs 0, 0, 14, then 14 * 16 + 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

// Expects a code point up to 0x10FFFF. Above 0xFFFF it is split into surrogates: U+1F600 leaves
// 0xF600, whose upper bits give D83D and lower ten bits DE00.
void appendCodePoint16(std::u16string& out, std::uint32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
}

// Picks one to four bytes by the size of the code point, six payload bits to a continuation byte:
// U+20AC becomes E2 82 AC.
void appendCodePoint8(std::string& out, std::uint32_t cp)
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
    // Made unsigned first, because a plain char may be signed and a byte from 0x80 up would then
    // be a negative index. UTF-16 units past the table are ordinary string content.
    const auto value = static_cast<std::make_unsigned_t<Char>>(unit);
    return value < 256 && kStringStops.stop[value];
}

// Whether `text` holds the ASCII `word` at `at`.
template <class Char> bool holdsAscii(std::basic_string_view<Char> text, std::size_t at, std::string_view word)
{
    // Tested before the loop, so a word cut off by the end of the text is a mismatch and not a
    // read past it.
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

// Good for one parse call: the cursor starts at 0 and the node list is moved out at the end. The
// text is a view, so its owner must keep it alive meanwhile.
template <class Char> class Parser {
public:
    using View = std::basic_string_view<Char>;

    Parser(View text, TopLevel topLevel, std::size_t maximumDepth)
        : m_text(text)
        , m_topLevel(topLevel)
        , m_maximumDepth(maximumDepth)
    {
    }

    Document parse()
    {
        // Nodes hold offsets and lengths in 32 bits; this limit keeps the casts below from cutting
        // a position short.
        if (m_text.size() >= UINT32_MAX) {
            throw Error("The text is too large to be read as JSON.");
        }
        // Every node takes at least two bytes of text (a value and its separator), so this never
        // grows: no copying of a large list half-way through.
        m_nodes.reserve(m_text.size() / 2 + 2);
        skipByteOrderMark();
        skipWhitespace();
        // Empty text and text of nothing but whitespace end here.
        if (m_pos >= m_text.size()) {
            fail(m_text, m_pos, "Unexpected end of input: expected an object or an array");
        }
        const Char first = m_text[m_pos];
        if (m_topLevel == TopLevel::container && first != '{' && first != '[') {
            // These characters could begin a valid single value, so the message explains the
            // top-level rule instead of calling the character unexpected.
            if (first == '"' || first == '-' || (first >= '0' && first <= '9') || first == 't' || first == 'f'
                || first == 'n') {
                fail(m_text, m_pos, "The top level must be an object or an array, not a single value");
            }
            fail(m_text, m_pos,
                "Unexpected character " + describeCharacter(m_text, m_pos) + ": expected an object or an array");
        }
        parseDocument();
        // Whitespace may follow the value, but nothing else: "{} x" fails at the x.
        skipWhitespace();
        if (m_pos < m_text.size()) {
            fail(m_text, m_pos,
                "Unexpected character " + describeCharacter(m_text, m_pos) + " after the end of the JSON text");
        }
        return Document { std::move(m_nodes), m_prettyExtra, m_slashes };
    }

private:
    // A byte-order mark some editors put at the start is no part of the value. Qt's UTF-8
    // decoding drops it, so a text that reached a QString without it must read the same.
    void skipByteOrderMark()
    {
        // The mark is three bytes in UTF-8 but one unit in UTF-16. substr shortens itself on a
        // text of fewer than three bytes, so that needs no separate test.
        if constexpr (std::is_same_v<Char, char>) {
            if (m_text.substr(0, 3) == std::string_view("\xEF\xBB\xBF")) {
                m_pos = 3;
            }
        } else if (!m_text.empty() && m_text.front() == u'\uFEFF') {
            m_pos = 1;
        }
    }

    void skipWhitespace()
    {
        while (m_pos < m_text.size()) {
            const Char c = m_text[m_pos];
            // JSON allows just these four; another space character, such as U+00A0, is left to
            // fail as unexpected.
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                return;
            }
            ++m_pos;
        }
    }

    // The outer loop reads the start of a value, and the inner loop handles what follows a
    // finished one. Nesting lives in `open` and not in recursive calls, so deep text does not use
    // up the call stack. For {"a":[1,2]} the nodes are object, "a", array, 1, 2; the array has
    // length 2, the object length 1, and both have next 5.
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
            // Stays true for scalars and empty containers, which are finished at once; a container
            // with content still needs its first value read.
            bool completed = true;
            // A new line, indentation, " : " and ','; the closing bracket's line is counted here too.
            m_prettyExtra += 4 * open.size() + 8;
            if (c == '{' || c == '[') {
                // Refused before anything grows with the depth (a pretty form's indentation
                // grows with its square).
                if (open.size() >= m_maximumDepth) {
                    fail(m_text, m_pos,
                        "The JSON text nests deeper than " + std::to_string(m_maximumDepth)
                            + " levels, more than can be shown");
                }
                // Containers are remembered by index, which stays valid even if the vector moves
                // its nodes.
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
                    // `next` is the index just past the container's contents, so a reader can skip
                    // the whole subtree. An empty container's is simply the node after it.
                    m_nodes[index].next = static_cast<std::uint32_t>(m_nodes.size());
                } else {
                    open.push_back(index);
                    // A container's length counts its elements or members, not characters. The
                    // first is counted here and later ones at their commas; a key and its value
                    // count as one.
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
                // The top-level value has ended; a lone scalar gets here at once.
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
                    // Back to the outer loop, which now demands a value. That is why "[1,]" is
                    // refused at the bracket; a trailing comma in an object already fails in
                    // parseKeyAndColon.
                    break;
                }
                if (next == (isObject ? '}' : ']')) {
                    ++m_pos;
                    // The contents are complete only now, so the skip index could not be set when
                    // the container was opened.
                    m_nodes[top].next = static_cast<std::uint32_t>(m_nodes.size());
                    open.pop_back();
                    // The closed container is itself a finished value of the one around it, so
                    // that one is examined next.
                    continue;
                }
                fail(m_text, m_pos,
                    "Unexpected character " + describeCharacter(m_text, m_pos)
                        + (isObject ? ": expected ',' or '}' after an object member"
                                    : ": expected ',' or ']' after an array element"));
            }
        }
    }

    // The key becomes an ordinary String node directly before its value's node. Keys are not
    // compared, so a repeated key keeps its own node and is counted again in the object's length.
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

    // The first character decides the kind. The caller has already made sure that there is one at
    // m_pos.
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

    // Checks the word alone, not what comes after it: in "truex" the literal is accepted and the x
    // is then refused by the caller.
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
        // Taken before push_back, so size + 1 is the index after this node. Scalars have no
        // contents to skip.
        node.next = static_cast<std::uint32_t>(m_nodes.size() + 1);
        m_nodes.push_back(node);
    }

    // Follows the JSON number grammar: optional minus, integer part, optional fraction, optional
    // exponent. Errors point at the number's first character, not at the spot where it breaks off.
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
        // A zero must stand alone as the integer part: "0.5" and "0" pass, "01" does not.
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
        const bool hasExponent = m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E');
        if (hasExponent) {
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
        if (!isWithinDoubleRange(start, hasExponent)) {
            fail(m_text, start, "Invalid number: too large, or too close to zero, for a double-precision number");
        }
        Node node;
        node.kind = Kind::Number;
        node.offset = static_cast<std::uint32_t>(start);
        node.length = static_cast<std::uint32_t>(m_pos - start);
        node.next = static_cast<std::uint32_t>(m_nodes.size() + 1);
        m_nodes.push_back(node);
    }

    // Whether the number from `start` to here reads as a finite double that is not zero unless
    // its digits are (the JSON layer reads numbers as doubles and refuses the others, so the tool
    // refuses them too). Without an exponent only a number of hundreds of digits can be outside.
    bool isWithinDoubleRange(std::size_t start, bool hasExponent) const
    {
        const std::size_t length = m_pos - start;
        // Doubles reach about 1.8e308 and, at full precision, down to about 2.2e-308. Fewer than
        // 300 characters without an exponent cannot leave that range, so the conversion is
        // skipped.
        if (!hasExponent && length < 300) {
            return true;
        }
        bool ok = false;
        if constexpr (std::is_same_v<Char, char>) {
            (void)QByteArrayView(m_text.data() + start, static_cast<qsizetype>(length)).toDouble(&ok);
        } else {
            // A number is ASCII.
            std::string ascii(length, '0');
            std::transform(m_text.begin() + static_cast<std::ptrdiff_t>(start),
                m_text.begin() + static_cast<std::ptrdiff_t>(m_pos), ascii.begin(),
                [](Char unit) { return static_cast<char>(unit); });
            (void)QByteArrayView(ascii).toDouble(&ok);
        }
        return ok;
    }

    // Starts on the opening quote and ends past the closing one. The node covers the raw text
    // between them, with escapes checked but not decoded, so a\n written with a backslash has
    // length 3.
    void parseString()
    {
        const std::size_t quote = m_pos;
        ++m_pos;
        const std::size_t start = m_pos;
        std::uint8_t flags = 0;
        const Char* data = m_text.data();
        const std::size_t size = m_text.size();
        for (;;) {
            // Runs over ordinary characters quickly; the cases below deal with the unit that
            // stopped it.
            while (m_pos < size && !isStringStop(data[m_pos])) {
                ++m_pos;
            }
            if (m_pos >= size) {
                // Reported at the opening quote, since the end of the text would not show which
                // string was left open.
                fail(m_text, quote, "Unterminated string");
            }
            const Char c = data[m_pos];
            if (c == '"') {
                break;
            }
            // Counts bare slashes only. One written as \/ is consumed whole by parseEscape and
            // sets HasEscape instead.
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
            // With quote, slash and backslash handled, the stop table leaves just the control
            // characters.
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

    // Validates one escape and moves m_pos past it, starting on the backslash. Skipping the
    // escaped character matters: otherwise the quote in \" would end the string.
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
        const long unit = readHex4Units(m_text, m_pos + 2);
        // Also covers text that ends before four digits, for which the reader returns -1.
        if (unit < 0) {
            fail(m_text, at, "Invalid \\u escape: expected four hexadecimal digits");
        }
        // Backslash, u and four digits make six units.
        m_pos += 6;
        // A high surrogate takes its low half along below, so a low one met here has no partner
        // before it.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            fail(m_text, at, "Invalid \\u escape: a low surrogate without a high surrogate before it");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const bool pair = m_pos + 1 < m_text.size() && m_text[m_pos] == '\\' && m_text[m_pos + 1] == 'u';
            const long low = pair ? readHex4Units(m_text, m_pos + 2) : -1;
            if (low < 0xDC00 || low > 0xDFFF) {
                fail(m_text, at, "Invalid \\u escape: a high surrogate without a low surrogate after it");
            }
            // Without this step the low half would be read next as a separate escape and refused.
            m_pos += 6;
        }
    }

    View m_text;
    TopLevel m_topLevel;
    std::size_t m_maximumDepth;
    std::size_t m_pos = 0;
    // In text order: a container comes before its contents, and a key before its value.
    std::vector<Node> m_nodes;
    // Running sum of the layout allowance per value, which grows with the nesting depth; a value
    // inside two containers adds 4 * 2 + 8 = 16.
    std::size_t m_prettyExtra = 0;
    // Bare slashes in keys as well as values, since both go through parseString.
    std::size_t m_slashes = 0;
};

} // namespace

// Node offsets count bytes here and UTF-16 units in the overload below, so a Document fits just
// the text form it was made from. Bytes from 0x80 up pass through strings unchecked; a caller that
// needs valid UTF-8 tests it first, as Json::parse does.
Document parse(std::string_view text, TopLevel topLevel, std::size_t maximumDepth)
{
    return Parser<char>(text, topLevel, maximumDepth).parse();
}

Document parse(std::u16string_view text, TopLevel topLevel, std::size_t maximumDepth)
{
    return Parser<char16_t>(text, topLevel, maximumDepth).parse();
}

// `at` is the first digit, after the backslash and u. The result is one UTF-16 unit, possibly half
// of a surrogate pair, or -1.
long readHex4(std::string_view text, std::size_t at)
{
    return readHex4Units(text, at);
}

long readHex4(std::u16string_view text, std::size_t at)
{
    return readHex4Units(text, at);
}

// The type of `out` selects the encoding: UTF-8 bytes here, UTF-16 units in the other overload.
// Surrogate halves must be joined into one code point beforehand.
void appendCodePoint(std::string& out, std::uint32_t cp)
{
    appendCodePoint8(out, cp);
}

void appendCodePoint(std::u16string& out, std::uint32_t cp)
{
    appendCodePoint16(out, cp);
}

} // namespace plimsworth::JsonSyntax
