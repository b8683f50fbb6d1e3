#include "tools/image/ToolQRCode.h"

#include <QWidget>

namespace brindlet {

ToolQRCode::ToolQRCode()
    : StoredTool(QStringLiteral("QR Code"), QStringLiteral("Generate QR Code"), QStringLiteral("qrcode"),
                 {ToolGroup::generator(), ToolGroup::graphic()})
{
}

QWidget* ToolQRCode::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
