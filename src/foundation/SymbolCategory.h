#pragma once

// A fixed catalogue of symbol names in ten categories, for icon pickers. A symbol is its
// dotted name ("bookmark.fill"); the interface kit turns names into icons.
//
//   for (SymbolCategory category : SymbolCategory::allCases()) {
//       addTab(category.symbol(), category.symbols());
//   }
//   SymbolCategory::featuredSymbols();   // 53 names in ascending order
//
// A few categories have newer names that come after the others; symbols() includes them
// unless asked not to. A name may sit in two categories (car.fill).

#include <QList>
#include <QString>
#include <QStringList>

namespace plimsworth {

class SymbolCategory {
public:
    enum Value { recent, object, human, nature, health, commerce, gaming, device, camera, transport };

    constexpr SymbolCategory(Value value)
        : m_value(value)
    {
    }
    constexpr Value value() const { return m_value; }
    friend constexpr bool operator==(SymbolCategory, SymbolCategory) = default;

    // The ten categories in declaration order.
    static QList<SymbolCategory> allCases();

    // The category's own icon name ("clock" for recent, "folder" for object...).
    QString symbol() const;
    // The category's names in their fixed order, built on every call; recent is always empty.
    QStringList symbols(bool includesNewerSymbols = true) const;
    // The featured names, sorted ascending by their text once and then shared.
    static const QStringList& featuredSymbols();

private:
    Value m_value;
};

inline size_t qHash(SymbolCategory category, size_t seed = 0)
{
    return ::qHash(int(category.value()), seed);
}

} // namespace plimsworth
