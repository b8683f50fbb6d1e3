/*
 * Puts the Generate Model page together from the editor panes, the option form and the button, and
 * wires them to the manager. Edits reach the manager through bindings, and its signals come back
 * to make the panes and the form reload. Generating is a separate step started by the button,
 * whose answer arrives as outputChanged. The page holds the manager and the store by pointer or
 * reference, so both must outlive it.
 */
#include "tools/generators/ToolGenerateModelView.h"

#include "preferences/Store.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/framework/ToolPageBar.h"
#include "tools/generators/ToolGenerateModel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

ToolGenerateModelView::ToolGenerateModelView(ToolGenerateModelManager& manager, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_store(store)
{
    ToolGenerateModelManager* model = &manager;
    m_options = new ToolGenerateModelOptionSections(
        plimsworth::Binding<QuickType::Options>([model] { return model->options(); },
            [model](const QuickType::Options& options) { model->setOptions(options); }));
    const Option editor = store.preference().editor;
    // The output binding has an empty setter, so text put into that pane never replaces the
    // manager's output.
    m_io = new ToolAceEditorIOView(plimsworth::Binding<QString>([model] { return model->input(); },
                                       [model](const QString& text) { model->setInput(text); }),
        plimsworth::Binding<QString>([model] { return model->output(); }, [](const QString&) {}),
        ToolGenerateModel::inputOption(manager.options(), editor),
        ToolGenerateModel::outputOption(manager.options(), editor), m_options, this);
    // The option form is tall: lower panes keep all of it in a window of the default size.
    m_io->setPaneMinimumHeight(paneMinimumHeight);
    m_io->limitInput(ToolGenerateModelManager::maximumInputSize, [model] { model->refuseTooLongInput(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_io);
    m_generate = ToolPageBar::insertAction(this, QStringLiteral("Generate"));

    connect(m_generate, &QPushButton::clicked, &manager, [model] { model->generate(); });
    connect(&manager, &ToolGenerateModelManager::inputChanged, m_io, &ToolAceEditorIOView::reload);
    connect(&manager, &ToolGenerateModelManager::outputChanged, m_io, &ToolAceEditorIOView::reload);
    // The manager may already be generating when the page is built, and workingChanged tells only
    // of later changes.
    m_io->setWorking(manager.isWorking());
    connect(&manager, &ToolGenerateModelManager::workingChanged, m_io, &ToolAceEditorIOView::setWorking);
    // The editors are updated along with the form because their options are worked out from the
    // tool's options too.
    connect(&manager, &ToolGenerateModelManager::optionsChanged, this, [this] {
        m_options->reload();
        applyEditorOptions();
    });
    connect(&store, &Store::preferenceChanged, this, &ToolGenerateModelView::applyEditorOptions);
}

// Serves both a change of the tool's options and one of the user's preferences, so it reads the
// two afresh each time.
void ToolGenerateModelView::applyEditorOptions()
{
    const Option editor = m_store.preference().editor;
    m_io->setOptions(ToolGenerateModel::inputOption(m_manager.options(), editor),
        ToolGenerateModel::outputOption(m_manager.options(), editor));
}

} // namespace brindlet
