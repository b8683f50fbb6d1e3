/*
 * Gives the values of the object store one notion of equality, one sort order and a readable form.
 * Both comparisons first sort values into ranks: different ranks are unequal and order by rank,
 * and equal ranks are compared in a way that suits the kind. Numbers and Booleans share a rank,
 * and so go through common numeric helpers.
 */
#include "foundation/objects/ObjectValue.h"

#include "foundation/objects/ManagedObject.h"

#include <algorithm>

namespace plimsworth {

namespace {

// Kinds in sort order; Booleans and numbers share one kind so that they compare by value.
enum Rank { nilRank, numberRank, textRank, dateRank, uuidRank, objectRank };

// The cases are positions in the ObjectValue variant, so a change to the order of its alternatives
// must be repeated here, in isInteger() and in describeValue().
Rank rankOf(const ObjectValue& value)
{
    switch (value.index()) {
    case 0:
        return nilRank;
    case 1:
    case 2:
    case 3:
        return numberRank;
    case 4:
        return textRank;
    case 5:
        return dateRank;
    case 6:
        return uuidRank;
    default:
        return objectRank;
    }
}

bool isInteger(const ObjectValue& value)
{
    return value.index() == 1 || value.index() == 2;
}

// Takes a Boolean or an integer; std::get throws std::bad_variant_access for anything else.
qint64 integerOf(const ObjectValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value)) {
        return *flag ? 1 : 0;
    }
    return std::get<qint64>(value);
}

double doubleOf(const ObjectValue& value)
{
    if (const double* number = std::get_if<double>(&value)) {
        return *number;
    }
    return static_cast<double>(integerOf(value));
}

int sign(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const ObjectValue& a, const ObjectValue& b)
{
    // Two integers are compared as 64-bit values, because a double cannot tell 2^53 from 2^53 + 1.
    // A pair with a double in it is compared as doubles, so 1 equals 1.0.
    if (isInteger(a) && isInteger(b)) {
        return sign(integerOf(a), integerOf(b));
    }
    return sign(doubleOf(a), doubleOf(b));
}

} // namespace

int compareByScalars(QStringView a, QStringView b)
{
    // UTF-16 order differs from scalar order only where a surrogate meets a unit at or above
    // U+E000: moving the surrogates above that range restores the scalar order.
    auto rank = [](char16_t unit) -> char32_t {
        // U+FFFD must sort before U+1F600, whose first unit is 0xD83D. The ranks become 0xF7FD and
        // 0xF83D, which gives that order, while the raw units would reverse it.
        if (unit >= 0xD800 && unit < 0xE000) {
            return unit + 0x2000;
        }
        return unit >= 0xE000 ? unit - 0x800 : unit;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            return rank(a[i].unicode()) < rank(b[i].unicode()) ? -1 : 1;
        }
    }
    // With no difference in the common part the shorter text comes first, so "ab" sorts before
    // "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool valuesEqual(const ObjectValue& a, const ObjectValue& b)
{
    const Rank rank = rankOf(a);
    if (rank != rankOf(b)) {
        return false;
    }
    switch (rank) {
    case nilRank:
        return true;
    case numberRank:
        return compareNumbers(a, b) == 0;
    default:
        // Outside the numbers an equal rank means the same alternative, so the variant's own
        // comparison applies.
        return a == b;
    }
}

int compareValues(const ObjectValue& a, const ObjectValue& b)
{
    const Rank rank = rankOf(a);
    if (rank != rankOf(b)) {
        return rank < rankOf(b) ? -1 : 1;
    }
    switch (rank) {
    case nilRank:
        return 0;
    case numberRank:
        return compareNumbers(a, b);
    case textRank:
        return compareByScalars(std::get<QString>(a), std::get<QString>(b));
    case dateRank:
        return sign(std::get<QDateTime>(a).toMSecsSinceEpoch(), std::get<QDateTime>(b).toMSecsSinceEpoch());
    case uuidRank:
        return sign(std::get<QUuid>(a), std::get<QUuid>(b));
    case objectRank:
        // Objects sort by address, which puts equal pointers together but gives an order that can
        // change from run to run.
        return sign(std::get<ManagedObject*>(a), std::get<ManagedObject*>(b));
    }
    return 0;
}

QString describeValue(const ObjectValue& value)
{
    switch (value.index()) {
    case 0:
        return QStringLiteral("nil");
    case 1:
        return std::get<bool>(value) ? QStringLiteral("true") : QStringLiteral("false");
    case 2:
        return QString::number(std::get<qint64>(value));
    case 3:
        return QString::number(std::get<double>(value));
    case 4:
        return QLatin1Char('"') + std::get<QString>(value) + QLatin1Char('"');
    case 5:
        return std::get<QDateTime>(value).toString(Qt::ISODateWithMs);
    case 6:
        return std::get<QUuid>(value).toString(QUuid::WithoutBraces).toUpper();
    default:
        // A null object pointer is a different state from the empty variant, yet it is described
        // as nil too.
        if (ManagedObject* object = std::get<ManagedObject*>(value)) {
            return QStringLiteral("<%1 %2>").arg(object->entity().name).arg(object->storeId());
        }
        return QStringLiteral("nil");
    }
}

} // namespace plimsworth
