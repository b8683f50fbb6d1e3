#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class QAbstractButton;
class QLineEdit;

namespace plimsworth {

// A button that shrinks to 0.95 and loses some saturation (0.8) while pressed, easing back in
// when released.
struct PressButtonStyle {
    static void apply(QAbstractButton* button);
};

// A plain text field without frame or background.
void clearBackgroundStyle(QLineEdit* field);

// Calls `body(index, element)` for each element in order.
template <typename Collection, typename Body> void forEachIndexed(const Collection& collection, Body&& body)
{
    std::size_t index = 0;
    for (const auto& element : collection) {
        body(index, element);
        ++index;
    }
}

// The (index, element) pairs of a collection.
template <typename Collection> auto indexed(const Collection& collection)
{
    std::vector<std::pair<std::size_t, typename Collection::value_type>> pairs;
    forEachIndexed(collection, [&](std::size_t index, const auto& element) { pairs.emplace_back(index, element); });
    return pairs;
}

} // namespace plimsworth
