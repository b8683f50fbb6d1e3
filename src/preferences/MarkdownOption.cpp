/*
 * Turns preview themes into stored raw values and picker titles and back through one table, and
 * reads and writes the chosen theme as JSON.
 */
#include "preferences/MarkdownOption.h"

#include <array>

namespace brindlet {

namespace {

struct ThemeRow {
    const char* rawValue;
    const char* title;
};

// Rows must follow the order of Theme::Value, which indexes them unchecked: github is 3 and takes
// the fourth row. A new enumerator needs its row at the same position.
constexpr std::array<ThemeRow, 5> kThemes = { {
    { "air", "Air" },
    { "bootstrap", "Bootstrap" },
    { "elegant", "Elegant" },
    { "github", "GitHub" },
    { "spendor", "Spendor" },
} };

} // namespace

std::optional<MarkdownOption::Theme> MarkdownOption::Theme::fromRawValue(QStringView rawValue)
{
    return rawvalue::matchRawValue(rawValue, allCases());
}

QString MarkdownOption::Theme::rawValue() const
{
    return QString::fromLatin1(kThemes[m_value].rawValue);
}

QString MarkdownOption::Theme::title() const
{
    return QString::fromLatin1(kThemes[m_value].title);
}

const QList<MarkdownOption::Theme>& MarkdownOption::Theme::allCases()
{
    // The count comes from the table, so a new row also extends the list that fromRawValue()
    // searches.
    static const QList<Theme> cases = rawvalue::casesUpTo<Theme>(static_cast<int>(kThemes.size()));
    return cases;
}

void MarkdownOption::encode(plimsworth::JsonEncoder& encoder) const
{
    encoder.encode(theme, "theme");
}

MarkdownOption MarkdownOption::decode(const plimsworth::JsonDecoder& decoder)
{
    return MarkdownOption { decoder.decode<Theme>("theme") };
}

} // namespace brindlet
