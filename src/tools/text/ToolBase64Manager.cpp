/*
 * Turns text into Base64 by way of its UTF-8 bytes and back with a strict decoder; both are
 * static, so the class can hand them out as plain function pointers.
 */
#include "tools/text/ToolBase64Manager.h"

#include "foundation/Base64.h"
#include "foundation/StringHelpers.h"
#include "foundation/Utf8.h"

namespace brindlet {

ToolBase64Manager& ToolBase64Manager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolBase64Manager* const instance = new ToolBase64Manager;
    return *instance;
}

ToolBase64Manager::ToolBase64Manager(QObject* parent)
    : ToolCodingManager(parent)
{
}

QString ToolBase64Manager::encoded(const QString& text)
{
    // For example, é becomes the bytes C3 A9 and then w6k=.
    return plimsworth::Base64::encoded(plimsworth::Utf8::encoded(text));
}

std::optional<QString> ToolBase64Manager::decoded(const QString& text)
{
    return plimsworth::StringHelpers::strictBase64Decoded(text);
}

} // namespace brindlet
