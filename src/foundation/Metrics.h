#pragma once

// The spacing every view uses, in device-independent pixels.
//
//   layout->setSpacing(int(Metrics::Spacing::medium));   // 16

#include <QtGlobal>

namespace plimsworth {

struct Metrics {
    struct Spacing {
        static constexpr qreal extraSmall = 4;
        static constexpr qreal small = 8;
        static constexpr qreal medium = 16;
        static constexpr qreal large = 32;
        static constexpr qreal extraLarge = 48;
    };
};

} // namespace plimsworth
