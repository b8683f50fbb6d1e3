#pragma once

// Internal to the QR Code tool: the QR code library's functions, from the library opened when
// the first code is made. A process that never makes a code never maps it.

#include "foundation/SharedLibrary.h"

#include <qrencode.h>

#include <QString>

namespace brindlet::detail {

// The library's functions: both once shared() has loaded it, none when it could not (failure
// says why; the process goes on).
struct QRCodeLibrary : plimsworth::OpenedOnFirstUse<QRCodeLibrary> {
    decltype(&::QRcode_encodeData) QRcode_encodeData = nullptr;
    decltype(&::QRcode_free) QRcode_free = nullptr;

    // "" when every function is there; else why the library cannot be used.
    QString failure;
    bool isAvailable() const { return failure.isEmpty(); }

    // Loads the library (shared() does, once). A library that cannot be loaded is reported on the
    // standard error.
    static QRCodeLibrary open();
    // The library file looked for.
    static QString fileName();
};

} // namespace brindlet::detail
