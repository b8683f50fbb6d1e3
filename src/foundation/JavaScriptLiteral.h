#pragma once

#include <QString>

namespace plimsworth {

// The text as a double-quoted JavaScript string literal that evaluates to exactly the same
// UTF-16 text. Safe to place in a script statement, in an HTML <script> element and in an
// attribute-free inline script: quotes, backslashes, line breaks (including U+2028/U+2029),
// control characters, "<", ">" and "&" are escaped, and an unpaired surrogate is kept as a
// \u escape (UTF-8 cannot carry it). Surrogate pairs pass unchanged.
QString javaScriptStringLiteral(const QString& text);

} // namespace plimsworth
