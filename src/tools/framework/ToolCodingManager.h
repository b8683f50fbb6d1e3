#pragma once

#include "tools/framework/ToolIOManager.h"

#include <QStringList>

#include <optional>

namespace brindlet {

// Whether a coding tool encodes its input or decodes it.
enum class CodingMode { encoder, decoder };

// Raw values, which are also the picker's labels: "Encode", "Decode".
QString rawValue(CodingMode mode);
std::optional<CodingMode> codingMode(const QString& rawValue);
// The modes in picker order.
const QList<CodingMode>& allCodingModes();

// The model of a tool that encodes text one way and decodes it back (Base64, URL): the mode, the
// input and the output. A text that cannot be decoded gives an empty output.
class ToolCodingManager : public ToolIOManager {
    Q_OBJECT
public:
    CodingMode mode() const { return m_mode; }
    void setMode(CodingMode mode);

    // The text converted by the current mode; std::nullopt when it cannot be decoded.
    std::optional<QString> convert(const QString& text) const;

signals:
    void modeChanged(brindlet::CodingMode mode);

protected:
    explicit ToolCodingManager(QObject* parent = nullptr);

    using Encoder = QString (*)(const QString&);
    using Decoder = std::optional<QString> (*)(const QString&);
    // The tool's two pure conversions.
    virtual Encoder encoder() const = 0;
    virtual Decoder decoder() const = 0;

    Conversion conversion() const override;

private:
    CodingMode m_mode = CodingMode::encoder;
};

} // namespace brindlet
