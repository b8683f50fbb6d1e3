#include "tools/diff/TextDiff.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

namespace brindlet::Diff {

namespace {

using Kind = Run::Kind;

// Whether the deadline has passed, read from the clock only every so many steps.
class Budget {
public:
    explicit Budget(QDeadlineTimer deadline)
        : m_deadline(deadline)
    {
    }
    bool spent()
    {
        if (!m_spent && ++m_steps % 64 == 0) {
            m_spent = m_deadline.hasExpired();
        }
        return m_spent;
    }
    bool wasSpent() const { return m_spent; }

private:
    QDeadlineTimer m_deadline;
    quint32 m_steps = 0;
    bool m_spent = false;
};

// ---- Tokens -------------------------------------------------------------------------------

// A text cut into tokens: token i is [starts[i], starts[i + 1]); ids are equal for equal tokens.
struct Tokens {
    std::vector<qint32> starts { 0 };
    std::vector<quint32> ids;
    qsizetype count() const { return qsizetype(ids.size()); }
    // The units of tokens [from, to).
    qsizetype units(qsizetype from, qsizetype to) const { return starts[size_t(to)] - starts[size_t(from)]; }
};

bool isSpace(char32_t c)
{
    // JavaScript's \s: white space and line terminators.
    return (c >= 9 && c <= 13) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
        || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Letters, digits and underscore, with the Latin letters with diacritics.
bool isWordCharacter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == 0xAD
        || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2C6)
        || (c >= 0x2C8 && c <= 0x2D7) || (c >= 0x2DE && c <= 0x2FF) || (c >= 0x1E00 && c <= 0x1EFF);
}

// The units of the code point at `i` (a surrogate pair is one).
qsizetype codePointUnits(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

char32_t codePointAt(QStringView text, qsizetype i)
{
    if (codePointUnits(text, i) == 2) {
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    return text[i].unicode();
}

// Token boundaries, each token a code point.
void cutCharacters(QStringView text, Tokens& tokens)
{
    for (qsizetype i = 0; i < text.size();) {
        tokens.ids.push_back(quint32(codePointAt(text, i)));
        i += codePointUnits(text, i);
        tokens.starts.push_back(qint32(i));
    }
}

// Words, runs of spaces, line breaks ("\r\n" or "\n") and single other characters.
void cutWords(QStringView text, std::vector<qint32>& ends)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = text[i].unicode();
        const char32_t c = codePointAt(text, i);
        if (unit == '\r' && i + 1 < size && text[i + 1] == u'\n') {
            i += 2;
        } else if (unit == '\n') {
            i += 1;
        } else if (isWordCharacter(c)) {
            while (i < size && isWordCharacter(text[i].unicode())) {
                ++i;
            }
        } else if (isSpace(c) && c != '\r') {
            while (i < size && isSpace(text[i].unicode()) && text[i] != u'\n' && text[i] != u'\r') {
                ++i;
            }
        } else {
            i += codePointUnits(text, i);
        }
        ends.push_back(qint32(i));
    }
}

// Lines, each with its line break.
void cutLines(QStringView text, std::vector<qint32>& ends)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(u'\n', from);
        from = at < 0 ? text.size() : at + 1;
        ends.push_back(qint32(from));
    }
}

// Sentences (ending in ".", "!" or "?" before a space) and the spaces after them.
void cutSentences(QStringView text, std::vector<qint32>& ends)
{
    const qsizetype size = text.size();
    const auto end = [&ends](qsizetype at) {
        if (ends.empty() ? at > 0 : at > ends.back()) {
            ends.push_back(qint32(at));
        }
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (i == size - 1) {
            end(size);
            break;
        }
        const char16_t unit = text[i].unicode();
        if ((unit == '.' || unit == '!' || unit == '?') && isSpace(text[i + 1].unicode())) {
            end(i + 1);
            ++i;
            while (i + 1 < size && isSpace(text[i + 1].unicode())) {
                ++i;
            }
            end(i + 1);
        }
    }
}

// Runs of other characters between CSS punctuation ("{}:;,", each a token) and runs of spaces.
void cutCss(QStringView text, std::vector<qint32>& ends)
{
    const auto punctuation = [](QChar c) {
        const char16_t u = c.unicode();
        return u == '{' || u == '}' || u == ':' || u == ';' || u == ',';
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (punctuation(text[i])) {
            ++i;
        } else if (isSpace(text[i].unicode())) {
            while (i < size && isSpace(text[i].unicode())) {
                ++i;
            }
        } else {
            while (i < size && !punctuation(text[i]) && !isSpace(text[i].unicode())) {
                ++i;
            }
        }
        ends.push_back(qint32(i));
    }
}

// Equal pieces of text, equal ids: an open-addressing table of views into the texts (no copies,
// no node per piece), at most half full, each piece hashed once with the process's seed (a text
// cannot be made to collide on purpose) and found by its hash and length before its units are
// compared. Millions of tokens cost a hash and a probe each.
class Interner {
public:
    Interner()
        : m_slots(initialSlots)
    {
    }

    quint32 id(QStringView piece)
    {
        const size_t hash = qHash(piece, m_seed);
        for (size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[at];
            if (slot.data == nullptr) {
                slot = Slot { piece.utf16(), piece.size(), hash, m_count };
                ++m_count;
                if (m_count * 2 > qsizetype(m_slots.size())) {
                    grow();
                }
                return quint32(m_count - 1);
            }
            if (slot.hash == hash && slot.length == piece.size()
                && std::equal(piece.utf16(), piece.utf16() + piece.size(), slot.data)) {
                return slot.id;
            }
        }
    }
    qsizetype size() const { return m_count; }

private:
    static constexpr size_t initialSlots = 1024;
    struct Slot {
        const char16_t* data = nullptr;
        qsizetype length = 0;
        size_t hash = 0;
        quint32 id = 0;
    };

    // Twice the slots, each piece placed again by the hash it keeps.
    void grow()
    {
        std::vector<Slot> grown(m_slots.size() * 2);
        const size_t mask = grown.size() - 1;
        for (const Slot& slot : m_slots) {
            if (slot.data == nullptr) {
                continue;
            }
            size_t at = slot.hash & mask;
            while (grown[at].data != nullptr) {
                at = (at + 1) & mask;
            }
            grown[at] = slot;
        }
        m_slots = std::move(grown);
    }

    std::vector<Slot> m_slots;
    qsizetype m_count = 0;
    size_t m_seed = QHashSeed::globalSeed();
};

Tokens tokens(QStringView text, CompareStyle style, Interner& interner)
{
    Tokens result;
    // A text has at most as many tokens as units (lines: as line breaks, and one more): room for
    // them all at once, rather than copies while the lists grow. Room no token takes is never
    // touched, so it costs no memory.
    const qsizetype most = style == CompareStyle::line ? text.count(u'\n') + 1 : text.size();
    result.starts.reserve(size_t(most) + 1);
    if (style == CompareStyle::character) {
        result.ids.reserve(size_t(most));
        cutCharacters(text, result);
        return result;
    }
    std::vector<qint32>& ends = result.starts;
    switch (style) {
    case CompareStyle::word:
        cutWords(text, ends);
        break;
    case CompareStyle::line:
        cutLines(text, ends);
        break;
    case CompareStyle::sentence:
        cutSentences(text, ends);
        break;
    default:
        cutCss(text, ends);
        break;
    }
    result.ids.reserve(ends.size() - 1);
    for (size_t i = 0; i + 1 < ends.size(); ++i) {
        result.ids.push_back(interner.id(text.mid(ends[i], ends[i + 1] - ends[i])));
    }
    return result;
}

// ---- The greedy comparison of two token lists ---------------------------------------------

// The changes along the paths of the search, each a node pointing back at the one before; paths
// share their beginnings, and a node no path reaches any more is reused.
class Components {
public:
    struct Node {
        qint32 previous;
        quint32 references;
        quint32 count;
        Kind kind;
    };

    // A node after `previous`, taking over the caller's reference to it.
    qint32 make(Kind kind, quint32 count, qint32 previous)
    {
        const Node node { previous, 1, count, kind };
        if (!m_free.empty()) {
            const qint32 index = m_free.back();
            m_free.pop_back();
            m_nodes[size_t(index)] = node;
            return index;
        }
        m_nodes.push_back(node);
        return qint32(m_nodes.size() - 1);
    }
    void retain(qint32 index)
    {
        if (index >= 0) {
            ++m_nodes[size_t(index)].references;
        }
    }
    void release(qint32 index)
    {
        while (index >= 0 && --m_nodes[size_t(index)].references == 0) {
            m_free.push_back(index);
            index = m_nodes[size_t(index)].previous;
        }
    }
    const Node& operator[](qint32 index) const { return m_nodes[size_t(index)]; }

private:
    std::vector<Node> m_nodes;
    std::vector<qint32> m_free;
};

// How far a path reached in the old list, and its last change (-1: none yet).
struct Path {
    qint32 oldPos = -1;
    qint32 last = -1;
    bool valid = false;
};

// The best path per diagonal (old position minus new position), grown as the search widens.
class Diagonals {
public:
    Path* find(qint64 diagonal)
    {
        std::vector<Path>& side = diagonal >= 0 ? m_upper : m_lower;
        const auto index = size_t(diagonal >= 0 ? diagonal : -diagonal - 1);
        return index < side.size() ? &side[index] : nullptr;
    }
    Path& at(qint64 diagonal)
    {
        std::vector<Path>& side = diagonal >= 0 ? m_upper : m_lower;
        const auto index = size_t(diagonal >= 0 ? diagonal : -diagonal - 1);
        if (index >= side.size()) {
            side.resize(std::max(index + 1, side.size() * 2));
        }
        return side[index];
    }

private:
    std::vector<Path> m_upper;
    std::vector<Path> m_lower;
};

// The shortest edit script turning `oldTokens` into `newTokens` that the greedy forward search
// finds first, as (kind, token count) components. A token is whatever compares equal: a token id,
// or a UTF-16 unit of the text itself.
template <typename Token> class GreedyDiff {
public:
    GreedyDiff(std::span<const Token> oldTokens, std::span<const Token> newTokens, Budget& budget)
        : m_old(oldTokens)
        , m_new(newTokens)
        , m_budget(budget)
    {
    }

    std::vector<std::pair<Kind, qsizetype>> components()
    {
        const auto oldLen = qint64(m_old.size());
        const auto newLen = qint64(m_new.size());
        if (oldLen == 0 || newLen == 0) {
            // Every step is the same change, joined into one.
            if (oldLen > 0) {
                return { { Kind::removed, oldLen } };
            }
            if (newLen > 0) {
                return { { Kind::added, newLen } };
            }
            return {};
        }
        Path seed { -1, -1, true };
        qint64 newPos = extractCommon(seed, 0);
        if (seed.oldPos + 1 >= oldLen && newPos + 1 >= newLen) {
            return built(seed.last);
        }
        m_best.at(0) = seed;
        qint64 minDiagonal = std::numeric_limits<qint64>::min() / 2;
        qint64 maxDiagonal = std::numeric_limits<qint64>::max() / 2;
        for (qint64 editLength = 1; editLength <= oldLen + newLen; ++editLength) {
            if (m_budget.spent()) {
                return {};
            }
            for (qint64 diagonal = std::max(minDiagonal, -editLength); diagonal <= std::min(maxDiagonal, editLength);
                 diagonal += 2) {
                Path removePath;
                if (Path* slot = m_best.find(diagonal - 1); slot != nullptr && slot->valid) {
                    removePath = *slot;
                    *slot = Path(); // no one else reads it: the reference is ours now
                }
                const Path* addPath = m_best.find(diagonal + 1);
                const bool canAdd = addPath != nullptr && addPath->valid && addPath->oldPos - diagonal >= 0
                    && addPath->oldPos - diagonal < newLen;
                const bool canRemove = removePath.valid && removePath.oldPos + 1 < oldLen;
                if (!canAdd && !canRemove) {
                    clear(diagonal);
                    m_components.release(removePath.last);
                    continue;
                }
                Path base = !canRemove || (canAdd && removePath.oldPos < addPath->oldPos)
                    ? extended(*addPath, Kind::added, 0)
                    : extended(removePath, Kind::removed, 1);
                if (removePath.valid) {
                    m_components.release(removePath.last);
                }
                newPos = extractCommon(base, diagonal);
                if (base.oldPos + 1 >= oldLen && newPos + 1 >= newLen) {
                    return built(base.last);
                }
                clear(diagonal);
                m_best.at(diagonal) = base;
                if (base.oldPos + 1 >= oldLen) {
                    maxDiagonal = std::min(maxDiagonal, diagonal - 1);
                }
                if (newPos + 1 >= newLen) {
                    minDiagonal = std::max(minDiagonal, diagonal + 1);
                }
            }
        }
        return {};
    }

private:
    void clear(qint64 diagonal)
    {
        if (Path* slot = m_best.find(diagonal); slot != nullptr && slot->valid) {
            m_components.release(slot->last);
            *slot = Path();
        }
    }

    // `path` one change further: a change after one of its kind lengthens it.
    Path extended(const Path& path, Kind kind, qint32 oldStep)
    {
        qint32 last;
        if (path.last >= 0 && m_components[path.last].kind == kind) {
            const Components::Node& node = m_components[path.last];
            const qint32 previous = node.previous;
            const quint32 count = node.count + 1;
            m_components.retain(previous);
            last = m_components.make(kind, count, previous);
        } else {
            m_components.retain(path.last);
            last = m_components.make(kind, 1, path.last);
        }
        return Path { path.oldPos + oldStep, last, true };
    }

    // Follows the tokens both lists share from `path` on its diagonal; gives the new position.
    qint64 extractCommon(Path& path, qint64 diagonal)
    {
        const auto oldLen = qint64(m_old.size());
        const auto newLen = qint64(m_new.size());
        qint64 oldPos = path.oldPos;
        qint64 newPos = oldPos - diagonal;
        const qint64 from = oldPos;
        while (newPos + 1 < newLen && oldPos + 1 < oldLen && m_old[size_t(oldPos + 1)] == m_new[size_t(newPos + 1)]) {
            ++newPos;
            ++oldPos;
        }
        if (oldPos > from) {
            path.last = m_components.make(Kind::common, quint32(oldPos - from), path.last);
        }
        path.oldPos = qint32(oldPos);
        return newPos;
    }

    std::vector<std::pair<Kind, qsizetype>> built(qint32 last) const
    {
        std::vector<std::pair<Kind, qsizetype>> result;
        for (qint32 at = last; at >= 0; at = m_components[at].previous) {
            result.emplace_back(m_components[at].kind, qsizetype(m_components[at].count));
        }
        std::reverse(result.begin(), result.end());
        return result;
    }

    std::span<const Token> m_old;
    std::span<const Token> m_new;
    Budget& m_budget;
    Components m_components;
    Diagonals m_best;
};

// Appends a run, joined to the last one when it is of the same kind (when `join`).
void append(std::vector<Run>& runs, Kind kind, qsizetype length, bool join)
{
    if (length == 0) {
        return;
    }
    if (join && !runs.empty() && runs.back().kind == kind) {
        runs.back().length += length;
    } else {
        runs.push_back(Run { kind, length });
    }
}

// Whether `text` holds a UTF-16 surrogate (a character beyond the BMP, or half of one).
bool hasSurrogates(QStringView text)
{
    bool found = false;
    for (const QChar c : text) {
        found |= c.isSurrogate(); // no early exit: the loop stays a plain scan
    }
    return found;
}

// Appends the runs of `components`, `oldUnits(from, to)` / `newUnits(from, to)` giving the units
// of a stretch of tokens of either side.
template <typename OldUnits, typename NewUnits>
void appendComponents(const std::vector<std::pair<Kind, qsizetype>>& components, OldUnits oldUnits, NewUnits newUnits,
    std::vector<Run>& runs, bool join)
{
    qsizetype oldPos = 0;
    qsizetype newPos = 0;
    for (const auto& [kind, count] : components) {
        if (kind == Kind::removed) {
            append(runs, kind, oldUnits(oldPos, oldPos + count), join);
            oldPos += count;
        } else {
            append(runs, kind, newUnits(newPos, newPos + count), join);
            newPos += count;
            if (kind == Kind::common) {
                oldPos += count;
            }
        }
    }
}

// The fine comparison of two texts in `style`, its runs appended to `runs`.
void compareFinely(
    QStringView text1, QStringView text2, CompareStyle style, Budget& budget, std::vector<Run>& runs, bool join)
{
    const auto sameUnits = [](qsizetype from, qsizetype to) { return to - from; };
    if (style == CompareStyle::character && !hasSurrogates(text1) && !hasSurrogates(text2)) {
        // Every code point is one unit: the units are the tokens, compared where they lie, with
        // no token lists (two of them per text, four times its size, for megabytes of text).
        const std::span<const char16_t> old(text1.utf16(), size_t(text1.size()));
        const std::span<const char16_t> fresh(text2.utf16(), size_t(text2.size()));
        appendComponents(GreedyDiff<char16_t>(old, fresh, budget).components(), sameUnits, sameUnits, runs, join);
        return;
    }
    Interner interner;
    const Tokens old = tokens(text1, style, interner);
    const Tokens fresh = tokens(text2, style, interner);
    appendComponents(
        GreedyDiff<quint32>(old.ids, fresh.ids, budget).components(),
        [&old](qsizetype from, qsizetype to) { return old.units(from, to); },
        [&fresh](qsizetype from, qsizetype to) { return fresh.units(from, to); }, runs, join);
}

// ---- Alignment by lines -------------------------------------------------------------------

// Marks in `deleted` / `inserted` a shortest edit script turning a[aLo, aHi) into b[bLo, bHi),
// by the linear-space search for a middle snake, divide and conquer.
class LineAlignment {
public:
    LineAlignment(const std::vector<qint32>& a, const std::vector<qint32>& b, Budget& budget)
        : m_a(a)
        , m_b(b)
        , m_v1(a.size() + b.size() + 4)
        , m_v2(a.size() + b.size() + 4)
        , m_budget(budget)
        , deleted(a.size())
        , inserted(b.size())
    {
        compare(0, qint64(a.size()), 0, qint64(b.size()));
    }

private:
    void compare(qint64 aLo, qint64 aHi, qint64 bLo, qint64 bHi)
    {
        while (aLo < aHi && bLo < bHi && m_a[size_t(aLo)] == m_b[size_t(bLo)]) {
            ++aLo;
            ++bLo;
        }
        while (aLo < aHi && bLo < bHi && m_a[size_t(aHi - 1)] == m_b[size_t(bHi - 1)]) {
            --aHi;
            --bHi;
        }
        if (aLo == aHi) {
            std::fill(inserted.begin() + bLo, inserted.begin() + bHi, 1);
            return;
        }
        if (bLo == bHi) {
            std::fill(deleted.begin() + aLo, deleted.begin() + aHi, 1);
            return;
        }
        qint64 x = 0;
        qint64 y = 0;
        if (m_budget.wasSpent() || !middleSnake(aLo, aHi, bLo, bHi, x, y)) {
            std::fill(deleted.begin() + aLo, deleted.begin() + aHi, 1);
            std::fill(inserted.begin() + bLo, inserted.begin() + bHi, 1);
            return;
        }
        compare(aLo, x, bLo, y);
        compare(x, aHi, y, bHi);
    }

    // A point (x, y) a shortest edit path goes through, strictly inside; false when the two
    // share nothing.
    bool middleSnake(qint64 aLo, qint64 aHi, qint64 bLo, qint64 bHi, qint64& x, qint64& y)
    {
        const qint64 n = aHi - aLo;
        const qint64 m = bHi - bLo;
        const qint64 maxD = (n + m + 1) / 2;
        const qint64 offset = maxD;
        const qint64 length = 2 * maxD;
        std::fill(m_v1.begin(), m_v1.begin() + length + 2, -1);
        std::fill(m_v2.begin(), m_v2.begin() + length + 2, -1);
        m_v1[size_t(offset + 1)] = 0;
        m_v2[size_t(offset + 1)] = 0;
        const qint64 delta = n - m;
        const bool front = delta % 2 != 0;
        qint64 k1start = 0;
        qint64 k1end = 0;
        qint64 k2start = 0;
        qint64 k2end = 0;
        for (qint64 d = 0; d < maxD; ++d) {
            if (m_budget.spent()) {
                return false;
            }
            for (qint64 k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const qint64 k1Offset = offset + k1;
                qint64 x1;
                if (k1 == -d || (k1 != d && m_v1[size_t(k1Offset - 1)] < m_v1[size_t(k1Offset + 1)])) {
                    x1 = m_v1[size_t(k1Offset + 1)];
                } else {
                    x1 = m_v1[size_t(k1Offset - 1)] + 1;
                }
                qint64 y1 = x1 - k1;
                while (x1 < n && y1 < m && m_a[size_t(aLo + x1)] == m_b[size_t(bLo + y1)]) {
                    ++x1;
                    ++y1;
                }
                m_v1[size_t(k1Offset)] = qint32(x1);
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    const qint64 k2Offset = offset + delta - k1;
                    if (k2Offset >= 0 && k2Offset < length && m_v2[size_t(k2Offset)] != -1
                        && x1 >= n - m_v2[size_t(k2Offset)]) {
                        x = aLo + x1;
                        y = bLo + y1;
                        return true;
                    }
                }
            }
            for (qint64 k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const qint64 k2Offset = offset + k2;
                qint64 x2;
                if (k2 == -d || (k2 != d && m_v2[size_t(k2Offset - 1)] < m_v2[size_t(k2Offset + 1)])) {
                    x2 = m_v2[size_t(k2Offset + 1)];
                } else {
                    x2 = m_v2[size_t(k2Offset - 1)] + 1;
                }
                qint64 y2 = x2 - k2;
                while (x2 < n && y2 < m && m_a[size_t(aHi - x2 - 1)] == m_b[size_t(bHi - y2 - 1)]) {
                    ++x2;
                    ++y2;
                }
                m_v2[size_t(k2Offset)] = qint32(x2);
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const qint64 k1Offset = offset + delta - k2;
                    if (k1Offset >= 0 && k1Offset < length && m_v1[size_t(k1Offset)] != -1) {
                        const qint64 x1 = m_v1[size_t(k1Offset)];
                        const qint64 y1 = offset + x1 - k1Offset;
                        if (x1 >= n - x2) {
                            x = aLo + x1;
                            y = bLo + y1;
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    const std::vector<qint32>& m_a;
    const std::vector<qint32>& m_b;
    std::vector<qint32> m_v1;
    std::vector<qint32> m_v2;
    Budget& m_budget;

public:
    std::vector<quint8> deleted;
    std::vector<quint8> inserted;
};

// One stretch of a comparison by lines: lines [fromA, toA) of the first text and [fromB, toB)
// of the second, common (both the same length) or changed.
struct LineStretch {
    bool changed;
    qsizetype fromA;
    qsizetype toA;
    qsizetype fromB;
    qsizetype toB;
};

// The comparison by lines as stretches in order: common lines, then within each change the
// removed lines before the added ones. Lines found on one side only never take part in the
// search: they are changes anyway.
std::vector<LineStretch> lineStretches(const Tokens& a, const Tokens& b, qsizetype idCount, Budget& budget)
{
    std::vector<quint8> sides(size_t(idCount), 0);
    for (quint32 id : a.ids) {
        sides[id] |= 1;
    }
    for (quint32 id : b.ids) {
        sides[id] |= 2;
    }
    std::vector<quint8> deleted(a.ids.size(), 0);
    std::vector<quint8> inserted(b.ids.size(), 0);
    std::vector<qint32> keptA;
    std::vector<qint32> keptB;
    std::vector<qint32> idsA;
    std::vector<qint32> idsB;
    for (size_t i = 0; i < a.ids.size(); ++i) {
        if (sides[a.ids[i]] == 3) {
            keptA.push_back(qint32(i));
            idsA.push_back(qint32(a.ids[i]));
        } else {
            deleted[i] = 1;
        }
    }
    for (size_t j = 0; j < b.ids.size(); ++j) {
        if (sides[b.ids[j]] == 3) {
            keptB.push_back(qint32(j));
            idsB.push_back(qint32(b.ids[j]));
        } else {
            inserted[j] = 1;
        }
    }
    {
        const LineAlignment alignment(idsA, idsB, budget);
        for (size_t k = 0; k < keptA.size(); ++k) {
            deleted[size_t(keptA[k])] |= alignment.deleted[k];
        }
        for (size_t k = 0; k < keptB.size(); ++k) {
            inserted[size_t(keptB[k])] |= alignment.inserted[k];
        }
    }
    std::vector<LineStretch> stretches;
    const auto countA = qsizetype(a.ids.size());
    const auto countB = qsizetype(b.ids.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < countA || j < countB) {
        const qsizetype fromA = i;
        const qsizetype fromB = j;
        while (i < countA && deleted[size_t(i)]) {
            ++i;
        }
        while (j < countB && inserted[size_t(j)]) {
            ++j;
        }
        if (i == fromA && j == fromB) {
            while (i < countA && j < countB && !deleted[size_t(i)] && !inserted[size_t(j)]) {
                ++i;
                ++j;
            }
            stretches.push_back(LineStretch { false, fromA, i, fromB, j });
        } else {
            stretches.push_back(LineStretch { true, fromA, i, fromB, j });
        }
    }
    return stretches;
}

// The runs of a comparison aligned by lines first: by lines, each change as its removed and
// added lines; in the other styles, each change compared finely.
void compareAlignedByLines(
    QStringView text1, QStringView text2, CompareStyle style, Budget& budget, std::vector<Run>& runs)
{
    Interner interner;
    const Tokens a = tokens(text1, CompareStyle::line, interner);
    const Tokens b = tokens(text2, CompareStyle::line, interner);
    const std::vector<LineStretch> stretches = lineStretches(a, b, interner.size(), budget);
    for (const LineStretch& stretch : stretches) {
        if (budget.wasSpent()) {
            return;
        }
        const qsizetype removed = a.units(stretch.fromA, stretch.toA);
        const qsizetype added = b.units(stretch.fromB, stretch.toB);
        if (!stretch.changed) {
            append(runs, Kind::common, removed, true);
        } else if (style == CompareStyle::line) {
            append(runs, Kind::removed, removed, true);
            append(runs, Kind::added, added, true);
        } else {
            compareFinely(text1.mid(a.starts[size_t(stretch.fromA)], removed),
                text2.mid(b.starts[size_t(stretch.fromB)], added), style, budget, runs, true);
        }
    }
}

} // namespace

bool TextDiff::compares(CompareStyle style)
{
    return style != CompareStyle::json;
}

std::optional<std::vector<Run>> TextDiff::runs(
    QStringView text1, QStringView text2, CompareStyle style, QDeadlineTimer deadline)
{
    Budget budget(deadline);
    std::vector<Run> result;
    if (text1.size() + text2.size() >= largeTexts) {
        compareAlignedByLines(text1, text2, style, budget, result);
    } else {
        compareFinely(text1, text2, style, budget, result, false);
    }
    if (budget.wasSpent()) {
        return std::nullopt;
    }
    return result;
}

} // namespace brindlet::Diff
