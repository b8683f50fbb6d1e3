#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace brindlet {

// The Number Base tool's model: one whole number as text in binary, octal, decimal and
// hexadecimal. The row being edited is the source; convert(from:) rewrites the other three
// rows from it and never touches the source row itself. One shared instance; nothing is stored.
class ToolNumberBaseManager final : public QObject {
    Q_OBJECT
public:
    // The bases, in row order; the value is the row's index in bases().
    enum class Base { base2 = 0, base8 = 1, base10 = 2, base16 = 3 };

    static ToolNumberBaseManager& shared();

    explicit ToolNumberBaseManager(QObject* parent = nullptr);

    static const QList<Base>& allCases();
    static std::optional<Base> base(int rawValue);
    static int radix(Base base);
    // "Binary", "Octal", "Decimal", "Hexadecimal".
    static QString name(Base base);
    // The row title: the name, then " (Base ", the radix and ")".
    static QString title(Base base);

    // The text of each base, indexed by the base's value.
    const QStringList& bases() const { return m_bases; }
    QString text(Base base) const { return m_bases.value(static_cast<int>(base)); }
    // Writes one row; announces basesChanged() when the text differs.
    void setText(Base base, const QString& text);

    // True while a conversion (or a paste) writes the rows: the changes announced meanwhile are
    // the tool's own, not the user's, and start no conversion.
    bool isUpdating() const { return m_isUpdating; }

    // Reads the source row and, when it holds a number in its radix, writes that number into
    // the three other rows (lower-case digits, "-" for negative values). An empty or invalid
    // source leaves the other rows as they are.
    void convert(Base from);
    // A value pasted into a row: the row takes it, and the other rows follow from it.
    void paste(Base base, const QString& text);

    // Whether the row shows a number that is not the value of the row last converted from:
    // that row holds no number now (empty, a sign alone, a prefix, a digit beyond its radix),
    // so the other rows keep the texts of an earlier input. The page shows them as out of date.
    bool isStale(Base base) const;

    // A signed 64-bit number: an optional "+" or "-", then at least one digit of the radix
    // (letters in either case), nothing else; std::nullopt outside the 64-bit range.
    static std::optional<qint64> parse(QStringView text, int radix);
    // The number in the radix, lower-case letters, "-" before negative values.
    static QString format(qint64 value, int radix);

signals:
    void basesChanged();

private:
    QStringList m_bases;
    bool m_isUpdating = false;
    std::optional<Base> m_source;
};

} // namespace brindlet
