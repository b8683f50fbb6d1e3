/*
 * Starts from the headline text style, overrides its weight and capitalization, and gives new
 * titles a width that their text fits in.
 */
#include "settings/SectionHeaderStyle.h"

#include "ui-kit/Color.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/TextStyle.h"

#include <QFontMetrics>

namespace brindlet::Text {

void sectionHeaderStyle(plimsworth::TextLabel& label)
{
    QFont font = plimsworth::font(plimsworth::TextStyle::headline);
    font.setWeight(QFont::Medium);
    font.setCapitalization(QFont::MixedCase);
    label.setFont(font);
    label.setColor(plimsworth::Color::secondaryLabel());
}

plimsworth::TextLabel* sectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new plimsworth::TextLabel(text, parent);
    sectionHeaderStyle(*label);
    // A title is one line, never broken inside a narrow pane.
    label->setMaxLines(1);
    // Measured with the font set above, so the style has to come first. A text 80 pixels wide gets
    // a minimum of 82.
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(text) + 2);
    return label;
}

} // namespace brindlet::Text
