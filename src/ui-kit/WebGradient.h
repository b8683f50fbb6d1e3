#pragma once

#include "foundation/json/Json.h"
#include "ui-kit/Color.h"

#include <QGradientStops>
#include <QHashFunctions>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace plimsworth {

// A catalogue of 26 named linear gradients. A case has a display name, colours as hex text,
// optional stop locations and a direction; it draws as a QLinearGradient in unit coordinates of
// the area it fills, and is stored in JSON as an object with one member named after the case:
// {"warmFlame":{}}.
class WebGradient {
public:
    enum Case : int {
        warmFlame,
        nightFade,
        springWarmth,
        juicyPeach,
        youngPassion,
        ladyLips,
        sunnyMorning,
        rainyAshville,
        frozenDreams,
        winterNeva,
        dustyGrass,
        temptingAzure,
        heavyRain,
        amyCrisp,
        meanFruit,
        deepBlue,
        ripeMalinka,
        cloudyKnoxville,
        malibuBeach,
        newLife,
        trueSunset,
        morpheusDen,
        rareWind,
        nearMoon,
        wildApple,
        saintPetersburg,
    };

    constexpr WebGradient(Case value)
        : m_case(value)
    {
    }

    // Every case, in declaration order.
    static const QList<WebGradient>& allCases();
    // The case whose code name is `name` (exact), if any.
    static std::optional<WebGradient> fromCaseName(const QString& name);

    Case value() const { return m_case; }
    WebGradient id() const { return *this; }
    // The display name ("Warm Flame").
    QString name() const;
    // The code name ("warmFlame"), the key of the JSON form.
    QString caseName() const;
    // Six-digit lower-case hex texts without "#".
    QStringList colors() const;
    // The stop locations, when the case has its own.
    std::optional<QList<double>> locations() const;
    QPointF startPoint() const;
    QPointF endPoint() const;
    // Colour i at location i (as many as the shorter list), or the colours spaced evenly from
    // start to end. Two stops at one location are both kept.
    QList<std::pair<double, Color>> stops() const;
    // The gradient to paint, in object-bounding coordinates, with every stop of stops(): of two
    // stops at one location the second sits just after the first, since QGradient keeps only one
    // colour per location.
    QLinearGradient gradient() const;

    bool operator==(const WebGradient&) const = default;

private:
    Case m_case;
};

inline size_t qHash(const WebGradient& gradient, size_t seed = 0)
{
    return ::qHash(static_cast<int>(gradient.value()), seed);
}

// Fills its whole area with a gradient.
class WebGradientView final : public QWidget {
    Q_OBJECT
public:
    explicit WebGradientView(WebGradient gradient, QWidget* parent = nullptr);
    WebGradient gradient() const { return m_gradient; }
    void setGradient(WebGradient gradient);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WebGradient m_gradient;
};

// The JSON form: encoding writes {"<case>":{}}; decoding counts only keys equal to a case name
// and fails unless there is exactly one ("Invalid number of keys found, expected one."), whose
// value must be an object (its members are ignored).
template <> struct JsonCoding<WebGradient> {
    static void encode(const WebGradient& value, JsonEncoder& encoder);
    static WebGradient decode(const JsonDecoder& decoder);
};

} // namespace plimsworth
