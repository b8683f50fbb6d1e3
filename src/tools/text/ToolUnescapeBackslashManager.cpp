/*
 * Replaces backslash escapes in a single pass, driven by a small lookup table. The conversion is
 * handed to the base class, and unescape() is the explicit request that runs it.
 */
#include "tools/text/ToolUnescapeBackslashManager.h"

namespace brindlet {

ToolUnescapeBackslashManager& ToolUnescapeBackslashManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolUnescapeBackslashManager* const instance = new ToolUnescapeBackslashManager;
    return *instance;
}

ToolUnescapeBackslashManager::ToolUnescapeBackslashManager(QObject* parent)
    : ToolIOManager(parent)
{
}

const QList<std::pair<QChar, QChar>>& ToolUnescapeBackslashManager::replacements()
{
    static const QList<std::pair<QChar, QChar>> table = {
        { u'0', QChar(0x0000) },
        { u't', QChar(0x0009) },
        { u'n', QChar(0x000A) },
        { u'r', QChar(0x000D) },
        { u'"', QChar(0x0022) },
        { u'\'', QChar(0x0027) },
        { u'\\', QChar(0x005C) },
    };
    return table;
}

QString ToolUnescapeBackslashManager::unescaped(const QString& text)
{
    QString result;
    // Enough for any input, since a replaced pair shrinks to one character and the rest is copied
    // unchanged.
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // A backslash at the very end has no partner and is copied as it is.
        if (c == u'\\' && i + 1 < size) {
            const QChar next = text[i + 1];
            bool replaced = false;
            for (const auto& [escape, meaning] : replacements()) {
                if (next == escape) {
                    result.append(meaning);
                    replaced = true;
                    // Skips the escape character, so the second backslash of a pair cannot start
                    // another escape.
                    ++i;
                    break;
                }
            }
            if (replaced) {
                continue;
            }
        }
        // Also reached for an unknown pair such as "\q": the backslash is kept here and "q"
        // follows on the next pass.
        result.append(c);
    }
    return result;
}

void ToolUnescapeBackslashManager::unescape()
{
    update();
}

ToolIOManager::Conversion ToolUnescapeBackslashManager::conversion() const
{
    return &ToolUnescapeBackslashManager::unescaped;
}

} // namespace brindlet
