#pragma once

// UTF-8 conversions of large texts, split across the processor's cores.
//
//   QByteArray bytes = Utf8::encoded(text);                     // UTF-8, U+FFFD for a lone surrogate
//   std::optional<QString> text = Utf8::strictlyDecoded(bytes);  // std::nullopt unless valid UTF-8
//
// Pure functions; any thread may call them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace plimsworth::Utf8 {

// The text's UTF-8 bytes; an unpaired surrogate becomes U+FFFD (QString::toUtf8() would write "?").
QByteArray encoded(QStringView text);

// The text the bytes spell in UTF-8, every byte kept (a byte order mark too); std::nullopt when
// they are not valid UTF-8 (a broken or cut-short sequence, an overlong form, an encoded
// surrogate...).
std::optional<QString> strictlyDecoded(QByteArrayView bytes);

} // namespace plimsworth::Utf8
