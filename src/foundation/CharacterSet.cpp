/*
 * Builds each set as an ICU USet, freezes it and hands it to a shared pointer, so copies of a
 * CharacterSet share one native set. The factories and inverted() all end in adopt(), where the
 * raw pointer gains its owner. Each predefined set is parsed from its pattern on first use and
 * kept in a function-local static, so later calls only copy the handle.
 */
#include "foundation/CharacterSet.h"

#include <unicode/uset.h>

namespace plimsworth {

namespace {

struct SetDeleter {
    // uset_close() takes a non-const pointer, while the shared pointer holds a const one.
    void operator()(const USet* set) const { uset_close(const_cast<USet*>(set)); }
};

} // namespace

CharacterSet::CharacterSet(std::shared_ptr<const USet> set)
    : m_set(std::move(set))
{
}

// Takes ownership: the caller must neither change nor close the set afterwards.
CharacterSet CharacterSet::adopt(USet* set)
{
    uset_freeze(set); // frozen sets answer contains() fast and may be read from any thread
    return CharacterSet(std::shared_ptr<const USet>(set, SetDeleter()));
}

CharacterSet CharacterSet::fromPattern(const char16_t* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_openPattern(reinterpret_cast<const UChar*>(pattern), -1, &status);
    // A pattern that does not parse gives an empty set, which contains nothing.
    if (U_FAILURE(status)) {
        set = uset_openEmpty();
    }
    return adopt(set);
}

CharacterSet CharacterSet::characters(const QString& text)
{
    USet* set = uset_openEmpty();
    forEachScalar(text, [&](char32_t scalar, qsizetype, qsizetype) { uset_add(set, UChar32(scalar)); });
    return adopt(set);
}

CharacterSet CharacterSet::whitespaces()
{
    static const CharacterSet set = fromPattern(u"[\\p{Zs}\\u0009]");
    return set;
}

CharacterSet CharacterSet::whitespacesAndNewlines()
{
    static const CharacterSet set = fromPattern(u"[\\p{Z}\\u0009-\\u000D\\u0085]");
    return set;
}

CharacterSet CharacterSet::alphanumerics()
{
    static const CharacterSet set = fromPattern(u"[\\p{L}\\p{M}\\p{N}]");
    return set;
}

CharacterSet CharacterSet::letters()
{
    static const CharacterSet set = fromPattern(u"[\\p{L}\\p{M}]");
    return set;
}

CharacterSet CharacterSet::decimalDigits()
{
    static const CharacterSet set = fromPattern(u"[\\p{Nd}]");
    return set;
}

CharacterSet CharacterSet::wordCharacters()
{
    static const CharacterSet set = fromPattern(u"[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\u200c\\u200d]");
    return set;
}

CharacterSet CharacterSet::inverted() const
{
    // A frozen set cannot be modified, so the complement is taken on an unfrozen copy.
    USet* set = uset_cloneAsThawed(m_set.get());
    uset_complement(set);
    return adopt(set);
}

bool CharacterSet::contains(char32_t scalar) const
{
    return uset_contains(m_set.get(), UChar32(scalar));
}

} // namespace plimsworth
