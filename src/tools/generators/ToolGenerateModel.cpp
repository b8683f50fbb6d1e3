/*
 * Describes the model generator to its base class, derives the editor options of its two panes and
 * builds its page on the shared manager.
 */
#include "tools/generators/ToolGenerateModel.h"

#include "preferences/Store.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/generators/ToolGenerateModelView.h"
#include "ui-kit/SymbolIcons.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolGenerateModel::ToolGenerateModel()
    : StoredTool(QStringLiteral("Generate Model"), QStringLiteral("Generate model from JSON data"), "drop"_sym,
        { ToolGroup::generator() })
{
    Manager::shared(); // the catalogue creates the manager (the script waits for the first generation)
}

// The sample's pane follows `source` and the code's pane follows `lang`, so a new target language
// changes only the latter's option. Both start from the same user option.
Option ToolGenerateModel::inputOption(const QuickType::Options& options, const Option& userOption)
{
    return ToolAceEditorIOView::editorOption(userOption, options.source.editorLanguage());
}

Option ToolGenerateModel::outputOption(const QuickType::Options& options, const Option& userOption)
{
    return ToolAceEditorIOView::editorOption(userOption, options.lang.editorLanguage());
}

QWidget* ToolGenerateModel::createPage() const
{
    return new ToolGenerateModelView(manager(), Store::shared());
}

} // namespace brindlet
