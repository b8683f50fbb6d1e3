/*
 * Turns a parsed JSON document back into text without recursion. Node indices drive the work:
 * beginValue writes a scalar at once, or lists a container's members at the end of m_order and
 * pushes a frame, and the loop in writeDocument takes one member at a time from the innermost
 * frame. Objects pass through arrangeMembers before their bracket is written, which settles the
 * order and drops repeated keys. Strings are copied whole when their flags show nothing to change,
 * and otherwise rewritten escape by escape. The source text and the nodes must outlive the writer.
 */
#pragma once

#include "foundation/json/JsonSyntax.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet::JSONText {

using plimsworth::JsonSyntax::appendCodePoint;
using plimsworth::JsonSyntax::HasEscape;
using plimsworth::JsonSyntax::HasSlash;
using plimsworth::JsonSyntax::Kind;
using plimsworth::JsonSyntax::Node;
using plimsworth::JsonSyntax::readHex4;

// Code point order: UTF-8 bytes compare in it already; UTF-16 units need the surrogates moved
// above U+E000..U+FFFF.
inline bool codePointLess(std::string_view a, std::string_view b)
{
    // string_view compares char as unsigned bytes, so bytes from 0x80 up sort after ASCII even
    // where char is signed.
    return a < b;
}
inline bool codePointLess(std::u16string_view a, std::u16string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            // Swaps the two top ranges: U+FF5E ranks 0xF75E, while 0xD83D, the first unit of
            // U+1F600, ranks 0xF83D and so sorts after it. Plain unit order would put them the
            // other way round.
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
            // U+1F600 leaves 0xF600 after the subtraction: its upper bits 0x3D give 0xD83D, its
            // lower ten bits 0x200 give 0xDE00.
            push(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            push(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
};

// Writes a document parsed from `text` again, pretty or compact (see JSONText.h), into a result
// reserved for `sizeBound` units. Char is char for UTF-8 bytes, char16_t for a QString's UTF-16.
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

    // Good for one call, since the result is moved out of m_out.
    auto write()
    {
        // Written in place: the bound holds the whole result (decoded escapes never grow, the
        // compact form adds one byte per "/", the pretty form what the parser counted).
        m_out.reserve(m_sizeBound);
        writeDocument();
        return std::move(m_out.text);
    }

private:
    // An open container. While its frame is the last one, its slice is the tail of m_order;
    // position is the next member to write.
    struct Frame {
        std::uint32_t begin; // members of this container in m_order, from begin to end
        std::uint32_t end;
        std::uint32_t position;
        bool isObject;
    };

    void writeDocument()
    {
        // Node 0 is the top-level value. If it is an empty container no frame is pushed and the
        // loop does not run.
        beginValue(0);
        while (!m_frames.empty()) {
            const std::size_t depth = m_frames.size();
            Frame& frame = m_frames.back();
            if (frame.position == frame.end) {
                if (m_pretty) {
                    // One level less than the members, so the closing bracket lines up with the
                    // line that opened the container.
                    newline(depth - 1);
                }
                m_out.push(frame.isObject ? '}' : ']');
                // Gives back this container's slice, so that the parent's slice is the tail again
                // and the next sibling can append its own.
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
            // Moved on before the value is begun, so the loop resumes at the following member once
            // a nested container has closed.
            const std::uint32_t member = m_order[frame.position++];
            // An object's entry in m_order is the node of the key; the node of its value comes
            // right after it.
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
        // For a container, length counts members, not text units. An empty one gets no frame,
        // which also keeps its brackets together in the pretty form.
        if (node.length == 0) {
            appendAscii(isObject ? "{}" : "[]");
            return;
        }
        const auto begin = static_cast<std::uint32_t>(m_order.size());
        std::uint32_t child = index + 1;
        for (std::uint32_t i = 0; i < node.length; ++i) {
            m_order.push_back(child);
            // next leads past everything nested in a value. In {"a":[1,2],"b":3} the step from "a"
            // goes through the array's next, not through its items, and lands on "b". A key's own
            // next is not used.
            child = isObject ? m_nodes[child + 1].next : m_nodes[child].next;
        }
        if (isObject) {
            arrangeMembers(begin);
        }
        m_out.push(isObject ? '{' : '[');
        // The end is read after arrangeMembers, which may have shortened the slice.
        m_frames.push_back(Frame { begin, static_cast<std::uint32_t>(m_order.size()), begin, isObject });
    }

    // Orders an object's members (m_order from `begin` to its end): sorted by key for the pretty
    // form, document order for the compact one; a key that comes again later is dropped, so the
    // last value wins.
    void arrangeMembers(std::uint32_t begin)
    {
        // The object's slice must still be the tail of m_order here, as resizing would otherwise
        // cut off other members.
        const std::size_t count = m_order.size() - begin;
        if (count < 2) {
            return;
        }
        // Both lists are emptied together, because the key views of the previous object may point
        // into its decoded strings.
        m_keys.clear();
        m_decodedKeys.clear();
        for (std::size_t i = 0; i < count; ++i) {
            m_keys.push_back(KeyRef { keyBytes(m_order[begin + i]), static_cast<std::uint32_t>(i) });
        }
        // Sorting brings equal keys side by side. A compact object of up to 16 members skips it
        // and compares pairs instead, at most 120 of them.
        if (m_pretty || count > 16) {
            std::stable_sort(m_keys.begin(), m_keys.end(),
                [](const KeyRef& a, const KeyRef& b) { return codePointLess(a.bytes, b.bytes); });
        }
        if (m_pretty) {
            // Members are placed from a copy: with keys b, a the first write puts a over b's
            // entry, which is still needed for the second.
            m_scratch.assign(m_order.begin() + begin, m_order.end());
            std::size_t kept = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // For {"b":1,"a":2,"b":3} the sorted positions are 1, 0, 2. Position 0 is skipped
                // because an equal key follows, leaving a = 2 and b = 3.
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
                    // The list is sorted here, so position is needed to find the member's place in
                    // the document.
                    m_dropped[m_keys[i].position] = true;
                    anyDropped = true;
                }
            }
        } else {
            // The list is still in document order here, so i is the member's own place.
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
                    // Compacting in place works because kept never runs ahead of i.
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

    // The code point of the \u escape starting at `at` (a surrogate pair is two escapes, which the
    // parser has checked), moving `at` past it.
    static std::uint32_t readUnicodeEscape(View raw, std::size_t& at)
    {
        auto cp = static_cast<std::uint32_t>(readHex4(raw, at + 2));
        at += 6;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const auto low = static_cast<std::uint32_t>(readHex4(raw, at + 2));
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            at += 6;
        }
        return cp;
    }

    static void decodeInto(Text& out, View raw)
    {
        for (std::size_t i = 0; i < raw.size();) {
            if (raw[i] != '\\') {
                out.push_back(raw[i++]);
                continue;
            }
            // Read without a bounds check: the strict parser has already refused a string that
            // ends in a lone backslash.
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
            case 'u':
                appendCodePoint(out, readUnicodeEscape(raw, i));
                // The index is already past the escape, so the step of two below must not be
                // added.
                continue;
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
        // The source can be copied as it is when it holds no escape and, in the compact form, no
        // slash that needs one.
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
        // Start of the stretch not yet written. Plain characters only move i on, and the stretch
        // is appended in one piece at the next slash or escape.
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
                writeCodePoint(readUnicodeEscape(raw, i));
            } else {
                if (e == '/') {
                    writeSlash();
                } else {
                    // The other two-character escapes are already what this writer would produce,
                    // so they are kept without decoding.
                    m_out.push('\\');
                    m_out.push(e);
                }
                i += 2;
            }
            run = i;
        }
        // Writes what follows the last escape or slash; the loop itself does not.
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

    // A key's decoded text with its member's place in the object, counted from the start of the
    // slice. The view points into the source or into m_decodedKeys.
    struct KeyRef {
        View bytes;
        std::uint32_t position;
    };

    View m_text;
    const std::vector<Node>& m_nodes;
    bool m_pretty;
    std::size_t m_sizeBound;
    Output<Char> m_out;
    // Node indices of the members of the open containers, one slice per frame, the innermost last.
    std::vector<std::uint32_t> m_order;
    std::vector<Frame> m_frames;
    std::vector<KeyRef> m_keys;
    // A deque, because adding to its end leaves the earlier strings where they are. In a vector a
    // growing buffer would move short strings and leave the key views dangling.
    std::deque<Text> m_decodedKeys;
    std::vector<bool> m_dropped;
    std::vector<std::uint32_t> m_scratch;
};

} // namespace brindlet::JSONText
