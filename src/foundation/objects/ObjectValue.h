#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <variant>

namespace plimsworth {

class ManagedObject;

// One value of the object store: an attribute, a to-one link, or the constant of a predicate.
// The empty state (std::monostate) stands for "no value" (nil); every attribute may lack one.
using ObjectValue = std::variant<std::monostate, bool, qint64, double, QString, QDateTime, QUuid, ManagedObject*>;

inline bool isNil(const ObjectValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// Equality as predicates see it: nil equals only nil, Booleans and numbers compare by value
// (true == 1), stored objects by identity.
bool valuesEqual(const ObjectValue& a, const ObjectValue& b);

// The order of sorts: nil first, then by kind, numbers by value, texts by Unicode scalar values,
// dates by instant. Returns <0, 0 or >0.
int compareValues(const ObjectValue& a, const ObjectValue& b);

// Compares two texts by Unicode scalar values (not UTF-16 units, not locale). Returns <0, 0, >0.
int compareByScalars(QStringView a, QStringView b);

// A short readable form for descriptions and messages ("nil", "\"text\"", "42").
QString describeValue(const ObjectValue& value);

} // namespace plimsworth
