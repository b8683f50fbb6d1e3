#pragma once

#include "tools/framework/AnyTool.h"

#include <QList>

#include <typeindex>

class QWidget;

namespace brindlet {

// Whether a tool's page sits on the window's own layout margins or gets the default padding.
enum class ToolPadding { none, standard };

// One row of the tool table: a tool type, how to make a value of it, how to build its page and
// the padding the page gets.
struct ToolTableRow {
    std::type_index type;
    AnyTool (*makeTool)();
    QWidget* (*createPage)();
    ToolPadding padding;
};

// Every tool in catalogue order. Adding a tool is adding its row here; the catalogue
// (`AnyTool::all`) and the single-tool page (`ToolView`) both read this table.
class ToolTable {
public:
    static const QList<ToolTableRow>& rows();

    // The row of the tool's own type, or null for a type that is not in the table.
    static const ToolTableRow* row(const Tool& tool);
};

} // namespace brindlet
