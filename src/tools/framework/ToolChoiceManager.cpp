/*
 * Keeps the index of the current choice, ignoring a repeated or out-of-range index so that
 * choiceChanged() always means a real change.
 */
#include "tools/framework/ToolChoiceManager.h"

namespace brindlet {

ToolChoiceManager::ToolChoiceManager(QObject* parent)
    : ToolIOManager(parent)
{
}

void ToolChoiceManager::setChoice(int choice)
{
    if (choice == m_choice || choice < 0 || choice >= choiceTitles().size()) {
        return;
    }
    m_choice = choice;
    emit choiceChanged(m_choice);
}

} // namespace brindlet
