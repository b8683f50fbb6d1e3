#pragma once

#include "tools/framework/ToolIOManager.h"

namespace brindlet {

// The XML tool's model: the input text and the last result. One shared instance, made on first
// use and kept while the process runs; nothing is stored. A long document is laid out on a worker
// thread (see ToolIOManager), so the window stays responsive.
class ToolXmlManager final : public ToolIOManager {
    Q_OBJECT
public:
    static ToolXmlManager& shared();

    // The output becomes the input laid out again, one element per line; when the input is not
    // well-formed XML, the parser's message with its line and column.
    QFuture<void> beautify();
    // The output becomes the input's lines trimmed and joined (XmlFormatter::minify).
    QFuture<void> minify();

protected:
    Conversion conversion() const override;

private:
    ToolXmlManager() = default;

    enum class Action { beautify, minify };
    Action m_action = Action::beautify;
};

} // namespace brindlet
