#pragma once

#include "tools/framework/Tool.h"

class QWidget;

namespace brindlet {

// The QR Code tool: a text made into a QR code image and saved as PNG. Its state lives in
// ToolQRCodeManager::shared(); its page is a ToolQRCodeView.
class ToolQRCode final : public StoredTool {
public:
    ToolQRCode();

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
