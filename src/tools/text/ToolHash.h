#pragma once

#include "tools/framework/Tool.h"
#include "tools/framework/ToolChoicePage.h"
#include "tools/text/ToolHashManager.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Shows the digest of the text of its input pane in the algorithm chosen (MD5, SHA1, SHA256...);
// the output follows 0.5 s after typing and 0.1 s after a new algorithm.
// State lives in the shared manager.
class ToolHash final : public StoredTool {
public:
    using Manager = ToolHashManager;
    using Hash = ToolHashManager::Hash;

    // How long a new algorithm choice waits before the output follows (seconds).
    static constexpr double hashDelay = 0.1;

    ToolHash()
        : StoredTool(
            QStringLiteral("Hash"), QStringLiteral("Apply hash functions"), "number"_sym, { ToolGroup::cryptography() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolChoicePage(manager(), QStringLiteral("Options"), hashDelay); }
};

} // namespace brindlet
