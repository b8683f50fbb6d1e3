/*
 * Connects a row of choice buttons to the manager in both directions and schedules the manager's
 * update after input or choice changes. The manager owns the choice; the buttons only show it.
 */
#include "tools/framework/ToolChoicePage.h"

#include "tools/framework/ChoiceButtons.h"
#include "tools/framework/PageObservation.h"
#include "tools/framework/ToolChoiceManager.h"

namespace brindlet {

ToolChoicePage::ToolChoicePage(ToolChoiceManager& manager, const QString& header, double choiceDelay, QWidget* parent)
    : ToolIOPage(manager, parent)
{
    m_buttons = new ChoiceButtons(manager.choiceTitles());
    m_buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_buttons->setCurrent(manager.choice());
    setOptionView(optionForm(header, m_buttons));

    ToolChoiceManager* model = &manager;
    connect(m_buttons, &ChoiceButtons::chosen, model, &ToolChoiceManager::setChoice);
    // The round trip ends in the manager: setChoice() ignores the index it already holds and emits
    // nothing more.
    connect(model, &ToolChoiceManager::choiceChanged, m_buttons, &ChoiceButtons::setCurrent);
    PageObservation::attach(this, model, &ToolChoiceManager::inputChanged, inputDelay, [model] { model->update(); });
    PageObservation::attach(this, model, &ToolChoiceManager::choiceChanged, choiceDelay, [model] { model->update(); });
}

} // namespace brindlet
