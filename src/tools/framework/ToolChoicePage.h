#pragma once

#include "tools/framework/ToolIOPage.h"

namespace brindlet {

class ChoiceButtons;
class ToolChoiceManager;

// The page of a choice tool (Text Case, Hash): the input and output panes and, below, a box
// titled `header` with one button per choice, the current one prominent. The output follows
// 0.5 s after the last change of the input and `choiceDelay` seconds after a new choice, and
// once at each of those delays after the page is shown.
class ToolChoicePage : public ToolIOPage {
    Q_OBJECT
public:
    ToolChoicePage(ToolChoiceManager& manager, const QString& header, double choiceDelay, QWidget* parent = nullptr);

    // How long the input must stay unchanged before the output follows (seconds).
    static constexpr double inputDelay = 0.5;

    ChoiceButtons* choiceButtons() const { return m_buttons; }

private:
    ChoiceButtons* m_buttons = nullptr;
};

} // namespace brindlet
