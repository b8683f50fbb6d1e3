#pragma once

#include "tools/framework/Tool.h"
#include "tools/framework/ToolCodingPage.h"
#include "tools/text/ToolBase64Manager.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Encodes the text of its input pane as Base64, or decodes Base64 back into text, 0.5 s after
// the last change of the input or the mode.
// State lives in the shared manager.
class ToolBase64 final : public StoredTool {
public:
    using Manager = ToolBase64Manager;
    using Mode = CodingMode;

    ToolBase64()
        : StoredTool(QStringLiteral("Base64"), QStringLiteral("Encode and decode Base64"), "waveform.path.ecg"_sym,
            { ToolGroup::converter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolCodingPage(manager()); }
};

} // namespace brindlet
