#include "tools/image/QRCodeLibrary.h"

#include "foundation/SharedLibrary.h"

#include <atomic>

namespace brindlet::detail {

namespace {

std::atomic_bool loaded { false };

QRCodeLibrary load()
{
    plimsworth::SharedLibrary library(BRINDLET_QRCODE_LIBRARY);
    QRCodeLibrary made;
    if (!library.isLoaded() || !library.resolve("QRcode_encodeData", made.QRcode_encodeData)
        || !library.resolve("QRcode_free", made.QRcode_free)) {
        made = QRCodeLibrary {};
        made.failure = library.reportFailure(QStringLiteral("QR code library"));
    }
    loaded = true;
    return made;
}

} // namespace

const QRCodeLibrary& QRCodeLibrary::shared()
{
    static const QRCodeLibrary library = load();
    return library;
}

bool QRCodeLibrary::isLoaded()
{
    return loaded;
}

QString QRCodeLibrary::fileName()
{
    return QString::fromUtf8(BRINDLET_QRCODE_LIBRARY);
}

} // namespace brindlet::detail
