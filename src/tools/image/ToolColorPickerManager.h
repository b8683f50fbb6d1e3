#pragma once

#include "foundation/Debouncer.h"
#include "ui-kit/Color.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace brindlet {

// The Color Picker tool's model: a foreground and a background colour, which of them is being
// edited (`layer`), the text of the hex field and the WCAG contrast level of the pair. One
// shared instance for the life of the process; nothing is stored.
class ToolColorPickerManager final : public QObject {
    Q_OBJECT
public:
    enum class Layer { foreground, background };

    // What a sampler hands back: the picked colour, or nothing when the user cancelled.
    using SampleHandler = std::function<void(std::optional<plimsworth::Color>)>;
    // Starts sampling a colour on the screen and calls the handler once when it ends.
    using Sampler = std::function<void(SampleHandler)>;

    static ToolColorPickerManager& shared();

    // Starts with the standard green over the standard grey, editing the foreground, and samples
    // with `sampler` (the screen sampler when none is given).
    explicit ToolColorPickerManager(Sampler sampler = {}, QObject* parent = nullptr);

    // "Foreground" / "Background".
    static QString rawValue(Layer layer);

    Layer layer() const { return m_layer; }
    void setLayer(Layer layer);
    const plimsworth::Color& foreground() const { return m_foreground; }
    void setForeground(const plimsworth::Color& color);
    const plimsworth::Color& background() const { return m_background; }
    void setBackground(const plimsworth::Color& color);
    const plimsworth::Color& color(Layer layer) const;
    void setColor(Layer layer, const plimsworth::Color& color);
    // The colour of the current layer.
    const plimsworth::Color& color() const { return color(m_layer); }
    void setColor(const plimsworth::Color& color) { setColor(m_layer, color); }

    // The text of the hex field.
    const QString& hex() const { return m_hex; }
    void setHex(const QString& hex);

    // "AAA", "AA" or nothing for the pair (alpha takes no part).
    std::optional<QString> contrastLevel() const;
    // The level of a contrast ratio: at least 7 "AAA", at least 4.5 "AA", else nothing (also
    // for a ratio that is not a number).
    static std::optional<QString> contrastLevel(double ratio);

    // Six upper-case digits of the colour, without "#" or alpha.
    static QString hexText(const plimsworth::Color& color);
    // The colour a hex field text stands for: an optional "#" and 3, 6 or 8 hex digits (8 are
    // alpha first), surrounding white space ignored. Anything else (a text half typed, an
    // empty field) stands for no colour.
    static std::optional<plimsworth::Color> colorFromHexText(const QString& text);

    // Lets the user pick a colour on the screen; the colour goes into `layer`'s field, without
    // changing which layer is being edited. Cancelling changes nothing.
    void sampleColor(Layer layer);
    // Whether the screen can be sampled here, and why not when it cannot.
    static bool canSampleColor();
    static QString sampleUnavailableReason();

signals:
    void layerChanged();
    void foregroundChanged(const plimsworth::Color& color);
    void backgroundChanged(const plimsworth::Color& color);
    // Either colour was assigned (the page follows it to refresh the hex text).
    void colorChanged(const plimsworth::Color& color);
    void hexChanged(const QString& hex);

private:
    Sampler m_sampler;
    Layer m_layer = Layer::foreground;
    plimsworth::Color m_foreground;
    plimsworth::Color m_background;
    QString m_hex;
};

// Keeps the hex field and the current colour in step while the colour page is shown. Half a
// second after the last colour change the text shows the current colour, unless the field has
// the focus; half a second after the last edit of the text a well-formed text becomes the
// current colour, if the field still has the focus. A switch of layers shows the other colour's
// text at once, unless the field has the focus. Destroying it drops pending work.
class ColorHexFieldSync : public QObject {
    Q_OBJECT
public:
    static constexpr double delay = 0.5;

    ColorHexFieldSync(ToolColorPickerManager& manager, std::function<bool()> fieldHasFocus, QObject* parent = nullptr);

    // The page appeared: the text shows the current colour at once.
    void appear();

private:
    ToolColorPickerManager& m_manager;
    std::function<bool()> m_fieldHasFocus;
    plimsworth::Debouncer m_colorDebouncer { delay };
    plimsworth::Debouncer m_hexDebouncer { delay };
};

} // namespace brindlet
