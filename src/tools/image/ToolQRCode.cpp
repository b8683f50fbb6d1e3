/*
 * Describes the QR Code tool to the framework by title, symbol and groups, and builds each new
 * page on the one shared manager.
 */
#include "tools/image/ToolQRCode.h"
#include "tools/image/ToolQRCodeView.h"
#include "ui-kit/SymbolIcons.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolQRCode::ToolQRCode()
    : StoredTool(QStringLiteral("QR Code"), QStringLiteral("Generate QR Code"), "qrcode"_sym,
        { ToolGroup::generator(), ToolGroup::graphic() })
{
}

QWidget* ToolQRCode::createPage() const
{
    return new ToolQRCodeView(ToolQRCodeManager::shared());
}

} // namespace brindlet
