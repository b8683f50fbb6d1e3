/*
 * Holds the two colours, the edited layer and the hex text, and announces each assignment by
 * signal, even when the value is unchanged. ColorHexFieldSync links colour and text in both
 * directions: a change starts a delay, and the focus of the field at its end decides whether the
 * one may overwrite the other.
 */
#include "tools/image/ToolColorPickerManager.h"

#include "tools/image/ScreenColorSampler.h"
#include "ui-kit/Appearance.h"

#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace brindlet {

using plimsworth::Color;

ToolColorPickerManager& ToolColorPickerManager::shared()
{
    // Not destroyed at exit, so its destructor cannot run after the application object has gone.
    static auto* instance = new ToolColorPickerManager;
    return *instance;
}

// The starting colours are resolved for the appearance at construction; nothing here resolves them
// again when it changes.
ToolColorPickerManager::ToolColorPickerManager(Sampler sampler, QObject* parent)
    : QObject(parent)
    , m_sampler(sampler ? std::move(sampler) : Sampler(&ScreenColorSampler::pick))
    , m_foreground(Color::systemGreen().resolved(plimsworth::Appearance::isDarkMode()))
    , m_background(Color::systemGray().resolved(plimsworth::Appearance::isDarkMode()))
{
}

QString ToolColorPickerManager::rawValue(Layer layer)
{
    return layer == Layer::background ? QStringLiteral("Background") : QStringLiteral("Foreground");
}

void ToolColorPickerManager::setLayer(Layer layer)
{
    m_layer = layer;
    emit layerChanged();
}

void ToolColorPickerManager::setForeground(const Color& color)
{
    // Stored before the signals, because listeners read the colours back from the manager.
    m_foreground = color;
    emit foregroundChanged(color);
    emit colorChanged(color);
}

void ToolColorPickerManager::setBackground(const Color& color)
{
    m_background = color;
    emit backgroundChanged(color);
    emit colorChanged(color);
}

const Color& ToolColorPickerManager::color(Layer layer) const
{
    return layer == Layer::background ? m_background : m_foreground;
}

void ToolColorPickerManager::setColor(Layer layer, const Color& color)
{
    if (layer == Layer::background) {
        setBackground(color);
    } else {
        setForeground(color);
    }
}

void ToolColorPickerManager::setHex(const QString& hex)
{
    m_hex = hex;
    emit hexChanged(hex);
}

std::optional<QString> ToolColorPickerManager::contrastLevel() const
{
    return contrastLevel(m_foreground.contrastRatio(m_background));
}

std::optional<QString> ToolColorPickerManager::contrastLevel(double ratio)
{
    if (ratio >= 7) {
        return QStringLiteral("AAA");
    }
    if (ratio >= 4.5) {
        return QStringLiteral("AA");
    }
    return std::nullopt; // also not a number
}

QString ToolColorPickerManager::hexText(const Color& color)
{
    return color.hexString(false);
}

std::optional<Color> ToolColorPickerManager::colorFromHexText(const QString& text)
{
    // Anchored at both ends: "1A2" and "#33AAFF" match, while the four digits "12AB" do not.
    static const QRegularExpression wellFormed(QStringLiteral("^#?(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const QString trimmed = text.trimmed();
    if (!wellFormed.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return Color(trimmed);
}

void ToolColorPickerManager::sampleColor(Layer layer)
{
    // Sampling may outlast the manager, so the handler holds a guarded pointer. The layer is fixed
    // at the start: switching layers meanwhile does not redirect the colour.
    QPointer<ToolColorPickerManager> self(this);
    m_sampler([self, layer](std::optional<Color> picked) {
        if (!self || !picked) {
            return;
        }
        self->setColor(layer, *picked);
    });
}

bool ToolColorPickerManager::canSampleColor()
{
    return ScreenColorSampler::isAvailable();
}

QString ToolColorPickerManager::sampleUnavailableReason()
{
    return ScreenColorSampler::unavailableReason();
}

ColorHexFieldSync::ColorHexFieldSync(
    ToolColorPickerManager& manager, std::function<bool()> fieldHasFocus, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_fieldHasFocus(std::move(fieldHasFocus))
{
    connect(&manager, &ToolColorPickerManager::colorChanged, this, [this] {
        m_colorDebouncer.schedule([this] {
            // Tested when the delay is over, so a user who has since begun typing is not
            // overwritten.
            if (!m_fieldHasFocus()) {
                m_manager.setHex(ToolColorPickerManager::hexText(m_manager.color()));
            }
        });
    });
    // Switching layers shows the other colour's text at once (unless it is being typed).
    connect(&manager, &ToolColorPickerManager::layerChanged, this, [this] {
        if (!m_fieldHasFocus()) {
            appear();
        }
    });
    connect(&manager, &ToolColorPickerManager::hexChanged, this, [this] {
        m_hexDebouncer.schedule([this] {
            // Also reached when the text was set from the colour. Without this test that text, six
            // digits without alpha, would be written back and the colour would lose its
            // transparency.
            if (!m_fieldHasFocus()) {
                return;
            }
            // A text that names no colour (half typed, emptied) leaves the colour as it is.
            if (const std::optional<Color> typed = ToolColorPickerManager::colorFromHexText(m_manager.hex())) {
                m_manager.setColor(*typed);
            }
        });
    });
}

void ColorHexFieldSync::appear()
{
    // Skips both the delay and the focus test, so a caller that must spare text being typed has to
    // test first.
    m_manager.setHex(ToolColorPickerManager::hexText(m_manager.color()));
}

} // namespace brindlet
