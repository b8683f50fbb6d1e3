/*
 * Turns a tag's optional stored text into a drawable colour; both overloads end in the same
 * fallback.
 */
#include "library/TagColor.h"

#include "store/Tag.h"

namespace brindlet {

plimsworth::Color TagColor::shown(const std::optional<QString>& color)
{
    if (!color) {
        return plimsworth::Color::secondaryLabel();
    }
    return plimsworth::Color(*color);
}

plimsworth::Color TagColor::shown(const Tag& tag)
{
    return shown(tag.color());
}

} // namespace brindlet
