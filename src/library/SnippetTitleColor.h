#pragma once

#include "ui-kit/Color.h"

namespace brindlet {

class Snippet;

// The colour a snippet's title is drawn in, wherever it is listed (the snippet list, quick
// insert and its fragments): the label colour for a title, the secondary label colour for
// "Untitled".
//
//     painter->setPen(SnippetTitleColor::shown(*snippet).toQColor());
class SnippetTitleColor {
public:
    static const plimsworth::Color& shown(const Snippet& snippet);
};

} // namespace brindlet
