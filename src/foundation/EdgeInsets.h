#pragma once

// Insets on the four edges of a view; leading and trailing follow the layout direction.
//
//   EdgeInsets::zero();           // all 0
//   EdgeInsets(8);                // all 8
//   EdgeInsets(8, 16);            // top and bottom 8, leading and trailing 16

#include <QtGlobal>

namespace plimsworth {

struct EdgeInsets {
    qreal top = 0;
    qreal leading = 0;
    qreal bottom = 0;
    qreal trailing = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(qreal top, qreal leading, qreal bottom, qreal trailing)
        : top(top)
        , leading(leading)
        , bottom(bottom)
        , trailing(trailing)
    {
    }
    constexpr explicit EdgeInsets(qreal all)
        : EdgeInsets(all, all, all, all)
    {
    }
    constexpr EdgeInsets(qreal vertical, qreal horizontal)
        : EdgeInsets(vertical, horizontal, vertical, horizontal)
    {
    }

    static constexpr EdgeInsets zero() { return EdgeInsets(); }

    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

} // namespace plimsworth
