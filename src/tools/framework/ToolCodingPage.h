#pragma once

#include "tools/framework/ToolIOPage.h"

namespace brindlet {

class SegmentedPicker;
class ToolCodingManager;

// The page of a coding tool (Base64, URL): the input and output panes and the "Options" box
// with the "Mode" picker ("Encode", "Decode"). The output follows 0.5 s after the last change of
// the input or the mode, and 0.5 s after the page is shown.
class ToolCodingPage : public ToolIOPage {
    Q_OBJECT
public:
    explicit ToolCodingPage(ToolCodingManager& manager, QWidget* parent = nullptr);

    // How long the input and the mode must stay unchanged before the output follows (seconds).
    static constexpr double updateDelay = 0.5;

    SegmentedPicker* modePicker() const { return m_mode; }

private:
    SegmentedPicker* m_mode = nullptr;
};

} // namespace brindlet
