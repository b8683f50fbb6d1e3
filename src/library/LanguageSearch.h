#pragma once

#include "editors/web/Language.h"

#include <QList>
#include <QString>

namespace brindlet {

// Which languages the language picker lists for a search text: all of them in title order when
// the text is empty, else those whose title contains the text ignoring letter case ("c_cpp"
// finds "C_cpp"), in the same order.
class LanguageSearch {
public:
    static QList<Language> filtered(const QString& searchText);
};

} // namespace brindlet
