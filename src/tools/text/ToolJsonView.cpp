#include "tools/text/ToolJsonView.h"

#include "app/state/Store.h"
#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/text/ToolJsonManager.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

ToolJsonView::ToolJsonView(ToolJsonManager& manager, QWidget* parent)
    : QWidget(parent)
{
    auto* actions = new QWidget;
    auto* form = new QFormLayout(actions);
    form->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    m_beautify = new QPushButton(QStringLiteral("Beautify"));
    m_minify = new QPushButton(QStringLiteral("Minify"));
    buttons->addWidget(m_beautify);
    buttons->addWidget(m_minify);
    buttons->addStretch(1);
    form->addRow(QStringLiteral("Action"), buttons);
    auto* options = new QWidget;
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(20, 0, 20, 20);
    optionsLayout->addWidget(new OptionSectionView(QStringLiteral("Option"), actions));

    const Option option = editorOption(Store::shared().preference().editor);
    ToolJsonManager* model = &manager;
    m_io = new ToolAceEditorIOView(plimsworth::Binding<QString>([model] { return model->input(); },
                                       [model](const QString& text) { model->setInput(text); }),
        plimsworth::Binding<QString>([model] { return model->output(); }, [](const QString&) {}), option, option,
        options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_io);

    connect(m_beautify, &QPushButton::clicked, model, &ToolJsonManager::beautify);
    connect(m_minify, &QPushButton::clicked, model, &ToolJsonManager::minify);
    connect(model, &ToolJsonManager::inputChanged, m_io, &ToolAceEditorIOView::reload);
    connect(model, &ToolJsonManager::outputChanged, m_io, &ToolAceEditorIOView::reload);
    // The user's editor settings show at once; the language stays JSON.
    connect(&Store::shared(), &Store::preferenceChanged, m_io, [io = m_io](const Preference& preference) {
        const Option changed = editorOption(preference.editor);
        io->setOptions(changed, changed);
    });
}

Option ToolJsonView::editorOption(const Option& userOption)
{
    Option option = userOption;
    option.language = Language::json;
    return option;
}

} // namespace brindlet
