#pragma once

#include "ui-kit/Binding.h"

#include <QString>

#include <functional>

class QWidget;

namespace brindlet {

class SectionView;

namespace View {

// The "Input" section of a two-pane tool page around `content`: Copy takes the input; Paste
// writes it, then calls `reload` so the panes show it.
SectionView* toolInputSection(
    plimsworth::Binding<QString> input, std::function<void()> reload, QWidget* content, QWidget* parent);

// The "Output" section around `content`: Copy only.
SectionView* toolOutputSection(plimsworth::Binding<QString> output, QWidget* content, QWidget* parent);

} // namespace View

} // namespace brindlet
