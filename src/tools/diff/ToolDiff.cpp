#include "tools/diff/ToolDiff.h"

#include <QWidget>

namespace brindlet {

ToolDiff::ToolDiff()
    : StoredTool(QStringLiteral("Diff"), QStringLiteral("Show difference between texts"), QStringLiteral("rectangle.trailinghalf.inset.filled"),
                 {ToolGroup::diff()})
{
}

QWidget* ToolDiff::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
