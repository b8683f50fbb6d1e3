/*
 * Connects the two format buttons to the manager, and the manager's change signals back to the
 * page.
 */
#include "tools/text/ToolXmlView.h"

#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/text/ToolXmlManager.h"

#include <QPushButton>

namespace brindlet {

ToolXmlView::ToolXmlView(ToolXmlManager& manager, Store& store, QWidget* parent)
    : ToolCodeFormatView(
        QStringLiteral("Options"), Language::xml, manager.inputBinding(), manager.outputBinding(), store, parent)
{
    ioView()->limitInput(manager);
    // The lambda drops the returned future; the result arrives through outputChanged instead.
    connect(beautifyButton(), &QPushButton::clicked, &manager, [model = &manager] { model->beautify(); });
    connect(minifyButton(), &QPushButton::clicked, &manager, [model = &manager] { model->minify(); });
    // Both signals lead to the same reload, whichever side of the model changed.
    connect(&manager, &ToolXmlManager::inputChanged, this, &ToolCodeFormatView::reload);
    connect(&manager, &ToolXmlManager::outputChanged, this, &ToolCodeFormatView::reload);
    connect(&manager, &ToolXmlManager::workingChanged, ioView(), &ToolAceEditorIOView::setWorking);
}

} // namespace brindlet
