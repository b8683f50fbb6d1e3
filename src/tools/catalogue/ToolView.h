#pragma once

#include "tools/framework/AnyTool.h"

#include <QWidget>

namespace brindlet {

// The page of one tool, titled with the tool's name (the window title of the page).
class ToolView : public QWidget {
    Q_OBJECT
public:
    explicit ToolView(const AnyTool& tool, QWidget* parent = nullptr);

    const AnyTool& tool() const { return m_tool; }
    QWidget* content() const { return m_content; }

    // The page of `tool`, built and padded as the tool's row in `ToolTable` says; a tool of a
    // type not in the table gives an empty page. The caller owns the widget.
    static QWidget* content(const Tool& tool);

private:
    AnyTool m_tool;
    QWidget* m_content = nullptr;
};

} // namespace brindlet
