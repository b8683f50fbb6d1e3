/*
 * Ties the generic code-format page to the JSON model: buttons call the model, and its change
 * signals reload the page.
 */
#include "tools/text/ToolJsonView.h"

#include "tools/text/ToolJsonManager.h"

#include <QPushButton>

namespace brindlet {

// The bindings keep a pointer to the manager, so it must outlive the page. The output's setter
// does nothing: edits there never reach the model.
ToolJsonView::ToolJsonView(ToolJsonManager& manager, Store& store, QWidget* parent)
    : ToolCodeFormatView(QStringLiteral("Option"), Language::json,
        plimsworth::Binding<QString>([model = &manager] { return model->input(); },
            [model = &manager](const QString& text) { model->setInput(text); }),
        plimsworth::Binding<QString>([model = &manager] { return model->output(); }, [](const QString&) {}), store,
        parent)
{
    connect(beautifyButton(), &QPushButton::clicked, &manager, &ToolJsonManager::beautify);
    connect(minifyButton(), &QPushButton::clicked, &manager, &ToolJsonManager::minify);
    connect(&manager, &ToolJsonManager::inputChanged, this, &ToolCodeFormatView::reload);
    connect(&manager, &ToolJsonManager::outputChanged, this, &ToolCodeFormatView::reload);
}

} // namespace brindlet
