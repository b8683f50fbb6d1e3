// The table of every tool, in its fixed order. It sits above the tool modules because it names
// each tool type.
#include "tools/catalogue/ToolTable.h"

#include "tools/framework/ToolGroup.h"

#include "tools/diff/ToolDiff.h"
#include "tools/generators/ToolGenerateAssetCatalog.h"
#include "tools/generators/ToolGenerateModel.h"
#include "tools/image/ToolColorPicker.h"
#include "tools/image/ToolQRCode.h"
#include "tools/network/ToolIPLookup.h"
#include "tools/text/ToolBase64.h"
#include "tools/text/ToolCalculator.h"
#include "tools/text/ToolDateTime.h"
#include "tools/text/ToolFormatSQL.h"
#include "tools/text/ToolFormatText.h"
#include "tools/text/ToolHash.h"
#include "tools/text/ToolJWT.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolNumberBase.h"
#include "tools/text/ToolRegex.h"
#include "tools/text/ToolTextCase.h"
#include "tools/text/ToolURL.h"
#include "tools/text/ToolUnescapeBackslash.h"
#include "tools/text/ToolWordCount.h"
#include "tools/text/ToolXml.h"

#include <algorithm>

namespace brindlet {

namespace {

// A new value of the tool's type builds its page: all state lives in the tools' shared managers,
// so every page of one tool shows the same state.
template <class T> ToolTableRow rowOf(ToolPadding padding = ToolPadding::none)
{
    // Neither lambda captures anything; each call makes its own T, so a row holds no tool or page.
    // The cast gives pages of different classes the one return type that the row needs.
    return { typeid(T), [] { return AnyTool(T()); }, [] { return static_cast<QWidget*>(T().createPage()); }, padding };
}

} // namespace

const QList<ToolTableRow>& ToolTable::rows()
{
    // Built once, on the first call. Rows without an argument get ToolPadding::none.
    static const QList<ToolTableRow> table = {
        rowOf<ToolBase64>(),
        rowOf<ToolHash>(),
        rowOf<ToolURL>(),
        rowOf<ToolTextCase>(),
        rowOf<ToolGenerateModel>(),
        rowOf<ToolJson>(),
        rowOf<ToolNumberBase>(),
        rowOf<ToolIPLookup>(),
        rowOf<ToolFormatText>(),
        rowOf<ToolFormatSQL>(),
        rowOf<ToolRegex>(),
        rowOf<ToolQRCode>(),
        rowOf<ToolDateTime>(),
        rowOf<ToolCalculator>(ToolPadding::standard),
        rowOf<ToolColorPicker>(),
        rowOf<ToolJWT>(ToolPadding::standard),
        rowOf<ToolWordCount>(),
        rowOf<ToolUnescapeBackslash>(),
        rowOf<ToolGenerateAssetCatalog>(ToolPadding::standard),
        rowOf<ToolXml>(),
        rowOf<ToolDiff>(),
    };
    return table;
}

const ToolTableRow* ToolTable::row(const Tool& tool)
{
    const QList<ToolTableRow>& table = rows();
    // typeid on a reference gives the class of the actual object, which is what rowOf<T>() stored.
    // The match is exact: a class derived from a listed tool would not be found.
    const std::type_index type(typeid(tool));
    const auto found = std::find_if(table.begin(), table.end(), [&](const ToolTableRow& r) { return r.type == type; });
    // The pointer leads into the static table, so it stays valid after the call; a tool that isn't
    // listed gives null.
    return found == table.end() ? nullptr : &*found;
}

// Derived from the table, so a tool added there appears here too, at the same position. Each call
// makes new tool values.
QList<AnyTool> AnyTool::all()
{
    QList<AnyTool> tools;
    tools.reserve(ToolTable::rows().size());
    for (const ToolTableRow& row : ToolTable::rows()) {
        tools.append(row.makeTool());
    }
    return tools;
}

const QList<ToolGroup>& ToolGroup::visibleGroups()
{
    // Computed from all tools on the first call and kept; later calls return the same list.
    static const QList<ToolGroup> groups = visibleGroups(AnyTool::all());
    return groups;
}

} // namespace brindlet
