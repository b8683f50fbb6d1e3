// The catalogue of every tool, in its fixed order. It sits above the tool modules because it
// names each tool type.
#include "tools/framework/AnyTool.h"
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

namespace brindlet {

// Builds a new list of default-constructed tools on each call, in the order written. A new tool
// needs its include above and an entry here; the position decides where it stands for callers that
// don't sort.
QList<AnyTool> AnyTool::all()
{
    return {
        AnyTool(ToolBase64()),
        AnyTool(ToolHash()),
        AnyTool(ToolURL()),
        AnyTool(ToolTextCase()),
        AnyTool(ToolGenerateModel()),
        AnyTool(ToolJson()),
        AnyTool(ToolNumberBase()),
        AnyTool(ToolIPLookup()),
        AnyTool(ToolFormatText()),
        AnyTool(ToolFormatSQL()),
        AnyTool(ToolRegex()),
        AnyTool(ToolQRCode()),
        AnyTool(ToolDateTime()),
        AnyTool(ToolCalculator()),
        AnyTool(ToolColorPicker()),
        AnyTool(ToolJWT()),
        AnyTool(ToolWordCount()),
        AnyTool(ToolUnescapeBackslash()),
        AnyTool(ToolGenerateAssetCatalog()),
        AnyTool(ToolXml()),
        AnyTool(ToolDiff()),
    };
}

// The groups are worked out from the whole catalogue by the overload that takes a list of tools.
// That happens once, on the first call, and the same list is returned by reference from then on,
// so callers may keep the reference but won't see groups change while the program runs.
const QList<ToolGroup>& ToolGroup::visibleGroups()
{
    static const QList<ToolGroup> groups = visibleGroups(AnyTool::all());
    return groups;
}

} // namespace brindlet
