/*
 * Finds the palette position of a stored colour by scanning the entries in order and comparing
 * text, so the first match wins and no colour value is parsed.
 */
#include "library/ColorSwatches.h"

#include "ui-kit/Color.h"

namespace brindlet {

const QStringList& ColorSwatches::entries()
{
    return plimsworth::Color::flatHexes();
}

bool ColorSwatches::matches(const std::optional<QString>& stored, const QString& entry)
{
    if (!stored) {
        return false;
    }
    // A view avoids copying the stored text; "#FF8800" is compared as "FF8800" and so equals
    // "ff8800".
    QStringView text(*stored);
    if (text.startsWith(QLatin1Char('#'))) {
        text = text.mid(1);
    }
    return text.compare(entry, Qt::CaseInsensitive) == 0;
}

std::optional<int> ColorSwatches::selectedIndex(const std::optional<QString>& stored)
{
    const QStringList& all = entries();
    for (int index = 0; index < all.size(); ++index) {
        if (matches(stored, all[index])) {
            return index;
        }
    }
    return std::nullopt;
}

} // namespace brindlet
