#pragma once

#include <QJsonValue>

namespace plimsworth::detail {

// Whether the number in `json` is held as an integer (read without a fraction or exponent, or
// made from one) rather than as a double.
bool holdsInteger(const QJsonValue& json);

} // namespace plimsworth::detail
