#pragma once

#include "tools/framework/Tool.h"

class QWidget;

namespace brindlet {

// The QR Code tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolQRCode final : public StoredTool {
public:
    ToolQRCode();

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
