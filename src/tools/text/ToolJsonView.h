#pragma once

#include "tools/text/ToolCodeFormatView.h"

namespace brindlet {

class ToolJsonManager;

// The JSON tool's page: the input and output code editors (both highlighting JSON, otherwise
// with the user's editor settings) and the "Option" box with the "Beautify" and "Minify"
// actions. The output changes only when a button is pressed.
class ToolJsonView : public ToolCodeFormatView {
    Q_OBJECT
public:
    ToolJsonView(ToolJsonManager& manager, Store& store, QWidget* parent = nullptr);
};

} // namespace brindlet
