/*
 * Chooses, orders and narrows the tools that a list shows. members() is static and builds a
 * group's sorted list from the catalogue, while filter() narrows the list it is handed by the
 * stored search text and keeps that list's order. The search text is the only state, so whoever
 * shows a filtered list calls filter() again after searchTextChanged.
 */
#include "tools/framework/ToolGroupViewModel.h"

#include <QByteArray>

#include <algorithm>

namespace brindlet {

ToolGroupViewModel::ToolGroupViewModel(QObject* parent)
    : QObject(parent)
{
}

void ToolGroupViewModel::setSearchText(const QString& text)
{
    // An equal text emits nothing, so a search field that writes back the text it was just told
    // about does not loop.
    if (m_searchText == text) {
        return;
    }
    m_searchText = text;
    emit searchTextChanged(m_searchText);
}

QList<AnyTool> ToolGroupViewModel::filter(const QList<AnyTool>& tools) const
{
    if (m_searchText.isEmpty()) {
        return tools;
    }
    QList<AnyTool> matches;
    for (const AnyTool& tool : tools) {
        if (tool.tool().name().contains(m_searchText, Qt::CaseInsensitive)
            || tool.tool().description().contains(m_searchText, Qt::CaseInsensitive)) {
            matches.append(tool);
        }
    }
    return matches;
}

QList<AnyTool> ToolGroupViewModel::members(
    const QList<AnyTool>& catalogue, const ToolGroup& group, const QSet<QString>& favoriteTools)
{
    QList<AnyTool> tools;
    for (const AnyTool& tool : catalogue) {
        bool member = false;
        if (group == ToolGroup::all()) {
            member = true;
        } else if (group == ToolGroup::favorites()) {
            member = favoriteTools.contains(tool.tool().name());
        } else {
            member = tool.tool().groups().contains(group);
        }
        if (member) {
            tools.append(tool);
        }
    }
    // UTF-8 bytes of the normalised names compare in code point order.
    QList<std::pair<QByteArray, AnyTool>> keyed;
    keyed.reserve(tools.size());
    for (const AnyTool& tool : tools) {
        // The key is built once per tool, not in each comparison. "e" followed by U+0301 becomes
        // U+00E9, so both spellings get equal keys; "Zip" (5A) sorts before "ascii" (61).
        keyed.append({ tool.tool().name().normalized(QString::NormalizationForm_C).toUtf8(), tool });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<AnyTool> sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed) {
        sorted.append(entry.second);
    }
    return sorted;
}

} // namespace brindlet
