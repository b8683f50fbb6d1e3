#pragma once

#include "tools/text/ToolCodeFormatView.h"

namespace brindlet {

class ToolXmlManager;

// The XML tool's page: the input and output code editors (both highlighting XML, otherwise with
// the user's editor settings) and the "Options" box with the "Beautify" and "Minify" actions.
// The output changes only when a button is pressed.
class ToolXmlView : public ToolCodeFormatView {
    Q_OBJECT
public:
    ToolXmlView(ToolXmlManager& manager, Store& store, QWidget* parent = nullptr);
};

} // namespace brindlet
