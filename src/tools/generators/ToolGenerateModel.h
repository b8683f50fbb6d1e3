#pragma once

#include "editors/web/Option.h"
#include "tools/framework/Tool.h"
#include "tools/generators/ToolGenerateModelManager.h"
#include "tools/generators/ToolGenerateModelOptionSections.h"

class QWidget;

namespace brindlet {

// Turns a JSON sample into model source code (Swift, Java, C++, Objective C, TypeScript or
// Kotlin) when "Generate" is pressed. State lives in the shared manager.
class ToolGenerateModel final : public StoredTool {
public:
    using Manager = ToolGenerateModelManager;
    using OptionSections = ToolGenerateModelOptionSections;
    using RendererOptionSection = ToolGenerateModelRendererOptionSection;
    using SwiftOptionView = ToolGenerateModelSwiftOptionView;

    ToolGenerateModel();

    Manager& manager() const { return Manager::shared(); }

    // The panes' editor options: the user's editor option with the language of the sample
    // (json) and of the target language's code.
    static Option inputOption(const QuickType::Options& options, const Option& userOption);
    static Option outputOption(const QuickType::Options& options, const Option& userOption);

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
