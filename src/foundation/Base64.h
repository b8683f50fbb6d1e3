#pragma once

// Standard Base64 (RFC 4648: the "+/" alphabet, "=" padding, no line breaks) between bytes and
// text, fast on large inputs (they are split across the processor's cores).
//
//   QString text = Base64::encoded(QByteArrayView("hi"));          // "aGk="
//   std::optional<QByteArray> bytes = Base64::strictDecoded(u"aGk="); // "hi"
//
// Pure functions; any thread may call them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace plimsworth::Base64 {

// The bytes in Base64, padded to a multiple of four characters, on one line.
QString encoded(QByteArrayView bytes);

// The bytes of a strict Base64 text: standard alphabet only, a multiple of four characters,
// "=" only as the last one or two; anything else (white space, the URL-safe alphabet, missing
// padding) gives std::nullopt.
std::optional<QByteArray> strictDecoded(QStringView text);

} // namespace plimsworth::Base64
