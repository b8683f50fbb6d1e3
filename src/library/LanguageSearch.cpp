/*
 * Narrows the sorted language list in one pass over the titles, so the matches keep their order
 * and need no second sort.
 */
#include "library/LanguageSearch.h"

namespace brindlet {

QList<Language> LanguageSearch::filtered(const QString& searchText)
{
    const QList<Language>& sorted = Language::sortedCases();
    if (searchText.isEmpty()) {
        return sorted;
    }
    QList<Language> kept;
    for (const Language language : sorted) {
        if (language.title().contains(searchText, Qt::CaseInsensitive)) {
            kept.append(language);
        }
    }
    return kept;
}

} // namespace brindlet
