#pragma once

// A set of Unicode scalars, for the text helpers that keep, remove or trim characters.
//
//   CharacterSet::characters(QStringLiteral("-_")).contains(U'-');   // true
//   StringHelpers::keepingCharacters(text, CharacterSet::decimalDigits());
//   CharacterSet notSpace = CharacterSet::whitespacesAndNewlines().inverted();
//
// Sets are immutable and cheap to copy; they may be shared between threads.

#include <QString>

#include <memory>

struct USet;

namespace plimsworth {

class CharacterSet {
public:
    // The scalars of `text` (a letter with a combining accent gives both scalars).
    static CharacterSet characters(const QString& text);
    // Space separators (Zs) and the tab.
    static CharacterSet whitespaces();
    // All separators (Z*), the tab, U+000A to U+000D and U+0085.
    static CharacterSet whitespacesAndNewlines();
    // Letters, marks and numbers (L*, M*, N*).
    static CharacterSet alphanumerics();
    // Letters and marks (L*, M*).
    static CharacterSet letters();
    // Decimal digits (Nd).
    static CharacterSet decimalDigits();
    // What \w matches in a regular expression: alphabetic, marks (M*), decimal digits (Nd),
    // connector punctuation (Pc), U+200C and U+200D.
    static CharacterSet wordCharacters();

    CharacterSet inverted() const;
    bool contains(char32_t scalar) const;

private:
    explicit CharacterSet(std::shared_ptr<const USet> set);
    static CharacterSet fromPattern(const char16_t* pattern);
    static CharacterSet adopt(USet* set);

    std::shared_ptr<const USet> m_set;
};

// Walks the scalars of a UTF-16 text; an unpaired surrogate comes out as itself.
// `visit(scalar, index, length)` gets each scalar with its UTF-16 index and unit count.
template <typename Visit> void forEachScalar(QStringView text, Visit&& visit)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            visit(char32_t(QChar::surrogateToUcs4(unit, text[i + 1].unicode())), i, qsizetype(2));
            i += 2;
        } else {
            visit(char32_t(unit), i, qsizetype(1));
            i += 1;
        }
    }
}

} // namespace plimsworth
