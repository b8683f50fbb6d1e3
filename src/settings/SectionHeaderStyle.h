#pragma once

class QWidget;
class QString;

namespace plimsworth {
class TextLabel;
}

namespace brindlet::Text {

// The one style of section titles: the text as written (never upper-cased), the headline font
// at medium weight, in the secondary label colour.
void sectionHeaderStyle(plimsworth::TextLabel& label);

// A new label showing `text` in the section title style.
plimsworth::TextLabel* sectionHeader(const QString& text, QWidget* parent = nullptr);

} // namespace brindlet::Text
