#pragma once

#include "ui-kit/Color.h"

#include <QString>

#include <optional>

namespace brindlet {

class Tag;

// The colour a tag is drawn in, wherever it is drawn (chips, sidebar rows, the tag footer):
// its stored hex text as the hex reader understands it, or the secondary label colour when the
// tag has no colour.
//
//     QColor border = TagColor::shown(*tag).toQColor();
class TagColor {
public:
    static plimsworth::Color shown(const std::optional<QString>& color);
    static plimsworth::Color shown(const Tag& tag);
};

} // namespace brindlet
