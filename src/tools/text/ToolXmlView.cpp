#include "tools/text/ToolXmlView.h"

#include "tools/text/ToolXmlManager.h"

#include <QPushButton>

namespace brindlet {

ToolXmlView::ToolXmlView(ToolXmlManager& manager, QWidget* parent)
    : ToolCodeFormatView(QStringLiteral("Options"), Language::xml,
        plimsworth::Binding<QString>([model = &manager] { return model->input(); },
            [model = &manager](const QString& text) { model->setInput(text); }),
        plimsworth::Binding<QString>([model = &manager] { return model->output(); }, [](const QString&) {}), parent)
{
    connect(beautifyButton(), &QPushButton::clicked, &manager, &ToolXmlManager::beautify);
    connect(minifyButton(), &QPushButton::clicked, &manager, &ToolXmlManager::minify);
    connect(&manager, &ToolXmlManager::inputChanged, this, &ToolCodeFormatView::reload);
    connect(&manager, &ToolXmlManager::outputChanged, this, &ToolCodeFormatView::reload);
}

} // namespace brindlet
