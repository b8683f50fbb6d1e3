#pragma once

#include "tools/framework/ToolCodingManager.h"

namespace brindlet {

// The URL tool's model: the mode, the input and the output. One shared instance; nothing is
// stored.
class ToolURLManager final : public ToolCodingManager {
    Q_OBJECT
public:
    static ToolURLManager& shared();

    explicit ToolURLManager(QObject* parent = nullptr);

    // The text percent-encoded: ASCII letters and digits, "-._~", "!$&'()*+,;=", ":" and "[]"
    // stay; every other character becomes its UTF-8 bytes, each as "%" and two upper-case hex
    // digits.
    static QString encoded(const QString& text);
    // The text with each "%" and two hex digits (either case) turned back into its byte;
    // std::nullopt when a "%" lacks its two digits or the bytes are not UTF-8. "+" stays "+".
    static std::optional<QString> decoded(const QString& text);

protected:
    Encoder encoder() const override { return &encoded; }
    Decoder decoder() const override { return &decoded; }
};

} // namespace brindlet
