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

    // The page of `tool`: a new value of the tool's own type builds it (all state lives in the
    // tools' shared managers, so it shows the same state). The Calculator, JWT and Generate
    // Asset Catalog pages get the default padding; a tool of any other type gives an empty page.
    // The caller owns the widget.
    static QWidget* content(const Tool& tool);

private:
    AnyTool m_tool;
    QWidget* m_content = nullptr;
};

} // namespace brindlet
