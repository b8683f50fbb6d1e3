#pragma once

#include "tools/framework/Tool.h"

#include <QWidget>

namespace brindlet {

// The Base64 tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolBase64 final : public StoredTool {
public:
    ToolBase64()
        : StoredTool(QStringLiteral("Base64"), QStringLiteral("Encode and decode Base64"), QStringLiteral("waveform.path.ecg"),
                     {ToolGroup::converter()})
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
