/*
 * Binds the two QR code functions to a library loaded at run time, both or neither, and names the
 * file looked for.
 */
#include "tools/image/QRCodeLibrary.h"

#include "foundation/SharedLibrary.h"

namespace brindlet::detail {

QRCodeLibrary QRCodeLibrary::open()
{
    plimsworth::SharedLibrary library(BRINDLET_QRCODE_LIBRARY);
    QRCodeLibrary made;
    if (!library.isLoaded() || !library.resolve("QRcode_encodeData", made.QRcode_encodeData)
        || !library.resolve("QRcode_free", made.QRcode_free)) {
        // Drops the first function again if only the second one failed to resolve.
        made = QRCodeLibrary {};
        made.failure = library.reportFailure(QStringLiteral("QR code library"));
    }
    return made;
}

QString QRCodeLibrary::fileName()
{
    return QString::fromUtf8(BRINDLET_QRCODE_LIBRARY);
}

} // namespace brindlet::detail
