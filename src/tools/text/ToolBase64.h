#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Base64 tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolBase64 final : public StoredTool {
public:
    ToolBase64()
        : StoredTool(QStringLiteral("Base64"), QStringLiteral("Encode and decode Base64"), "waveform.path.ecg"_sym,
            { ToolGroup::converter() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
