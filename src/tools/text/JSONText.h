#pragma once

#include "foundation/json/JsonSyntax.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace brindlet {

// JSON text re-serialised: parsed strictly (`JsonSyntax`; the top level must be an object or an array) and
// written again, either pretty (two spaces per level, keys of every object sorted, "/" written
// as it is) or compact (no optional white space, keys in document order, "/" escaped as "\/").
//
// Numbers keep the exact text they were written with, so no precision is lost. Strings are
// decoded and written again with the writer's escaping: '"', '\' and the control characters are
// escaped (\b \f \n \r \t or \u00XX), everything else is written as UTF-8. When an object holds a
// key twice, the last value wins, as when the text is read into a dictionary.
//
// Both throw JSONText::Error when the text is not valid JSON, or when it nests objects and arrays
// deeper than `maximumDepth`; its message says what is wrong and where (line and column, both
// counted from 1).
namespace JSONText {

inline constexpr std::size_t maximumDepth = 512;

using Error = plimsworth::JsonSyntax::Error;

QString pretty(const QString& text);
QString compact(const QString& text);

// The same on UTF-8 bytes (the input must be valid UTF-8, as the text of a QString always is).
std::string prettyUtf8(std::string_view utf8);
std::string compactUtf8(std::string_view utf8);

} // namespace JSONText

} // namespace brindlet
