/*
 * Picks the label colour for a non-empty title, the secondary label colour for an absent or empty
 * one.
 */
#include "library/SnippetTitleColor.h"

#include "store/Snippet.h"

namespace brindlet {

const plimsworth::Color& SnippetTitleColor::shown(const Snippet& snippet)
{
    const std::optional<QString> title = snippet.title();
    return title && !title->isEmpty() ? plimsworth::Color::label() : plimsworth::Color::secondaryLabel();
}

} // namespace brindlet
