/*
 * Holds the coding mode and picks the matching conversion for it. convert() keeps a failed decode
 * apart as std::nullopt, while conversion() turns it into an empty string.
 */
#include "tools/framework/ToolCodingManager.h"

namespace brindlet {

QString rawValue(CodingMode mode)
{
    return mode == CodingMode::encoder ? QStringLiteral("Encode") : QStringLiteral("Decode");
}

std::optional<CodingMode> codingMode(const QString& rawValue)
{
    // Searches by the same strings that rawValue() gives, so the two stay inverse. The match is
    // exact: "encode" finds nothing.
    for (CodingMode mode : allCodingModes()) {
        if (brindlet::rawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

const QList<CodingMode>& allCodingModes()
{
    static const QList<CodingMode> modes = { CodingMode::encoder, CodingMode::decoder };
    return modes;
}

ToolCodingManager::ToolCodingManager(QObject* parent)
    : ToolIOManager(parent)
{
}

void ToolCodingManager::setMode(CodingMode mode)
{
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    emit modeChanged(m_mode);
}

std::optional<QString> ToolCodingManager::convert(const QString& text) const
{
    if (m_mode == CodingMode::encoder) {
        return encoder()(text);
    }
    return decoder()(text);
}

ToolIOManager::Conversion ToolCodingManager::conversion() const
{
    if (m_mode == CodingMode::encoder) {
        return encoder();
    }
    const Decoder decode = decoder();
    // Captures only the function pointer, so the returned conversion does not depend on this
    // manager or on later mode changes.
    return [decode](const QString& text) { return decode(text).value_or(QString()); };
}

} // namespace brindlet
