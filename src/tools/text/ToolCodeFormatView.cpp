/*
 * Lays out two code editors above a box with two action buttons and hands the buttons out for the
 * tool to connect. Input and output share one option set, built from the stored editor settings
 * and the tool's language and rebuilt when the preference changes.
 */
#include "tools/text/ToolCodeFormatView.h"

#include "preferences/Store.h"
#include "tools/framework/ActionFormView.h"
#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ToolAceEditorIOView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

ToolCodeFormatView::ToolCodeFormatView(const QString& optionHeader, Language language,
    plimsworth::Binding<QString> input, plimsworth::Binding<QString> output, Store& store, QWidget* parent)
    : QWidget(parent)
{
    auto* actions = new ActionFormView({ QStringLiteral("Beautify"), QStringLiteral("Minify") });
    // The positions follow the order of the titles above, so reordering those swaps what
    // beautifyButton and minifyButton return.
    m_beautify = actions->buttons().at(0);
    m_minify = actions->buttons().at(1);
    auto* options = new QWidget;
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(20, 0, 20, 20);
    optionsLayout->addWidget(new OptionSectionView(optionHeader, actions));

    const Option option = ToolAceEditorIOView::editorOption(store.preference().editor, language);
    m_io = new ToolAceEditorIOView(std::move(input), std::move(output), option, option, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_io);

    // The user's editor settings show at once; the language stays the tool's.
    connect(&store, &Store::preferenceChanged, m_io, [io = m_io, language](const Preference& preference) {
        // The language is captured by value because the constructor argument is gone when the
        // signal arrives.
        const Option changed = ToolAceEditorIOView::editorOption(preference.editor, language);
        io->setOptions(changed, changed);
    });
}

void ToolCodeFormatView::reload()
{
    m_io->reload();
}

} // namespace brindlet
