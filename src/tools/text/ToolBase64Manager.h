#pragma once

#include "tools/framework/ToolCodingManager.h"

namespace brindlet {

// The Base64 tool's model: the mode, the input and the output. One shared instance; nothing is
// stored.
class ToolBase64Manager final : public ToolCodingManager {
    Q_OBJECT
public:
    static ToolBase64Manager& shared();

    explicit ToolBase64Manager(QObject* parent = nullptr);

    // The text's UTF-8 bytes in standard Base64, padded, on one line.
    static QString encoded(const QString& text);
    // The text decoded from strict Base64 (standard alphabet, padding required, nothing else
    // such as white space) as UTF-8; std::nullopt when it is not Base64 or not UTF-8.
    static std::optional<QString> decoded(const QString& text);

protected:
    Encoder encoder() const override { return &encoded; }
    Decoder decoder() const override { return &decoded; }
};

} // namespace brindlet
