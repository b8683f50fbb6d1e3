#pragma once

#include "tools/framework/ToolIOPage.h"

class QPushButton;

namespace brindlet {

class ToolUnescapeBackslashManager;

// The Unescape Backslash tool's page: the input and output panes, and the "Action" row with the
// "Format" button. The output changes only when "Format" is pressed.
class ToolUnescapeBackslashView : public ToolIOPage {
    Q_OBJECT
public:
    explicit ToolUnescapeBackslashView(ToolUnescapeBackslashManager& manager, QWidget* parent = nullptr);

    QPushButton* formatButton() const { return m_format; }

private:
    QPushButton* m_format = nullptr;
};

} // namespace brindlet
