#pragma once

#include "tools/framework/ToolIOPage.h"

class QPushButton;

namespace brindlet {

class ToolFormatSQLManager;

// The Format SQL tool's page: a bar with the "Format" button (Ctrl+Return) at its trailing end
// above the "Input" and "Output" panes. The output changes only when "Format" is pressed.
class ToolFormatSQLView : public ToolIOPage {
    Q_OBJECT
public:
    explicit ToolFormatSQLView(ToolFormatSQLManager& manager, QWidget* parent = nullptr);

    QPushButton* formatButton() const { return m_format; }

private:
    QPushButton* m_format = nullptr;
};

} // namespace brindlet
