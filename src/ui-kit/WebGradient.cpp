/*
 * A fixed table, indexed by the numeric value of a case, supplies the names, colours, stop
 * locations and direction that the accessors return. To paint, the direction becomes a start and
 * an end point, the colours are paired with locations, coinciding stops are nudged apart, and the
 * result becomes a QLinearGradient that the view fills itself with. The JSON form uses the code
 * name from the same table, so renaming it there changes what stored data can be read. The rows
 * must stay in the order of the Case enumerators.
 */
#include "ui-kit/WebGradient.h"

#include <QJsonObject>
#include <QPainter>

#include <array>
#include <cmath>

namespace plimsworth {

namespace {

// Each value stands for one pair of points in points(). With y growing downwards, d0 runs from
// bottom left to top right, d3 from bottom to top and d4 from left to right.
enum class Direction { d0, d1, d2, d3, d4 };

struct Entry {
    const char* caseName;
    const char* name;
    QStringList colors;
    // When present, it runs parallel to colors, one location per colour; when absent, the colours
    // are spaced evenly.
    std::optional<QList<double>> locations;
    Direction direction;
};

const std::array<Entry, 26>& table()
{
    using D = Direction;
    // Built on the first call, as the Qt containers need construction at run time. The size is
    // part of the type: one row too many does not compile, but a missing row would leave an empty
    // entry at the end.
    static const std::array<Entry, 26> entries { {
        { "warmFlame", "Warm Flame", { "ff9a9e", "fad0c4", "fad0c4" }, QList<double> { 0, 0.99, 1 }, D::d0 },
        { "nightFade", "Night Fade", { "a18cd1", "fbc2eb" }, std::nullopt, D::d3 },
        { "springWarmth", "Spring Warmth", { "fad0c4", "ffd1ff" }, std::nullopt, D::d3 },
        { "juicyPeach", "Juicy Peach", { "ffecd2", "fcb69f" }, std::nullopt, D::d4 },
        { "youngPassion", "Young Passion", { "ff8177", "ff867a", "ff8c7f", "f99185", "cf556c", "b12a5b" },
            QList<double> { 0, 0, 0.21, 0.52, 0.78, 1 }, D::d4 },
        { "ladyLips", "Lady Lips", { "ff9a9e", "fecfef", "fecfef" }, QList<double> { 0, 0.99, 1 }, D::d3 },
        { "sunnyMorning", "Sunny Morning", { "f6d365", "fda085" }, std::nullopt, D::d1 },
        { "rainyAshville", "Rainy Ashville", { "fbc2eb", "a6c1ee" }, std::nullopt, D::d3 },
        { "frozenDreams", "Frozen Dreams", { "fdcbf1", "fdcbf1", "e6dee9" }, QList<double> { 0, 0.01, 1 }, D::d3 },
        { "winterNeva", "Winter Neva", { "a1c4fd", "c2e9fb" }, std::nullopt, D::d1 },
        { "dustyGrass", "Dusty Grass", { "d4fc79", "96e6a1" }, std::nullopt, D::d1 },
        { "temptingAzure", "Tempting Azure", { "84fab0", "8fd3f4" }, std::nullopt, D::d1 },
        { "heavyRain", "Heavy Rain", { "cfd9df", "e2ebf0" }, std::nullopt, D::d3 },
        { "amyCrisp", "Amy Crisp", { "a6c0fe", "f68084" }, std::nullopt, D::d1 },
        { "meanFruit", "Mean Fruit", { "fccb90", "d57eeb" }, std::nullopt, D::d1 },
        { "deepBlue", "Deep Blue", { "e0c3fc", "8ec5fc" }, std::nullopt, D::d1 },
        { "ripeMalinka", "Ripe Malinka", { "f093fb", "f5576c" }, std::nullopt, D::d1 },
        { "cloudyKnoxville", "Cloudy Knoxville", { "fdfbfb", "ebedee" }, std::nullopt, D::d1 },
        { "malibuBeach", "Malibu Beach", { "4facfe", "00f2fe" }, std::nullopt, D::d4 },
        { "newLife", "NewLife", { "43e97b", "38f9d7" }, std::nullopt, D::d4 },
        { "trueSunset", "True Sunset", { "fa709a", "fee140" }, std::nullopt, D::d4 },
        { "morpheusDen", "Morpheus Den", { "30cfd0", "330867" }, std::nullopt, D::d3 },
        { "rareWind", "Rare Wind", { "a8edea", "fed6e3" }, std::nullopt, D::d3 },
        { "nearMoon", "Near Moon", { "5ee7df", "b490ca" }, std::nullopt, D::d3 },
        { "wildApple", "Wild Apple", { "d299c2", "fef9d7" }, std::nullopt, D::d3 },
        { "saintPetersburg", "Saint Petersburg", { "f5f7fa", "c3cfe2" }, std::nullopt, D::d2 },
    } };
    return entries;
}

const Entry& entry(WebGradient gradient)
{
    // No range check is made, so the value must be one of the declared cases.
    return table()[static_cast<size_t>(gradient.value())];
}

std::pair<QPointF, QPointF> points(Direction direction)
{
    switch (direction) {
    case Direction::d0:
        return { QPointF(0, 1), QPointF(1, 0) };
    case Direction::d1:
        // These are fractions of the filled area: in 200 by 100 this gradient runs from (0, 0) to
        // (200, 75).
        return { QPointF(0, 0), QPointF(1.0, 0.75) };
    case Direction::d2:
        return { QPointF(0, 0), QPointF(1, 1) };
    case Direction::d3:
        return { QPointF(0.5, 1), QPointF(0.5, 0) };
    case Direction::d4:
        return { QPointF(0, 0.5), QPointF(1, 0.5) };
    }
    return {};
}

// QGradient keeps one colour per location: a stop given at the location of the one before it
// replaces that one. Such a stop is moved just after it instead, by the smallest step a double
// allows, so both colours are painted: the first one up to the location, the second from there on.
QGradientStops paintedStops(const QList<std::pair<double, Color>>& stops)
{
    QGradientStops painted;
    painted.reserve(stops.size());
    for (const auto& [location, color] : stops) {
        // The comparison is with the last painted position, not the last given one, so a run of
        // equal locations keeps climbing. youngPassion starts with 0, 0, 0.21: the second stop
        // lands on the smallest double above 0 and the third stays at 0.21.
        const double at = !painted.isEmpty() && location <= painted.last().first
            ? std::nextafter(painted.last().first, 1.0)
            : location;
        painted.append({ at, color.toQColor() });
    }
    return painted;
}

const QString invalidKeyCount = QStringLiteral("Invalid number of keys found, expected one.");

} // namespace

const QList<WebGradient>& WebGradient::allCases()
{
    static const QList<WebGradient> cases = [] {
        QList<WebGradient> list;
        // The bound is the last enumerator, so a case added after it must take its place here.
        for (int i = 0; i <= static_cast<int>(saintPetersburg); ++i) {
            list.append(WebGradient(static_cast<Case>(i)));
        }
        return list;
    }();
    return cases;
}

std::optional<WebGradient> WebGradient::fromCaseName(const QString& name)
{
    // Compares case-sensitively against each code name, so "warmflame" finds nothing.
    for (const WebGradient gradient : allCases()) {
        if (gradient.caseName() == name) {
            return gradient;
        }
    }
    return std::nullopt;
}

QString WebGradient::name() const
{
    return QString::fromLatin1(entry(*this).name);
}

QString WebGradient::caseName() const
{
    return QString::fromLatin1(entry(*this).caseName);
}

QStringList WebGradient::colors() const
{
    return entry(*this).colors;
}

std::optional<QList<double>> WebGradient::locations() const
{
    return entry(*this).locations;
}

QPointF WebGradient::startPoint() const
{
    return points(entry(*this).direction).first;
}

QPointF WebGradient::endPoint() const
{
    return points(entry(*this).direction).second;
}

QList<std::pair<double, Color>> WebGradient::stops() const
{
    const Entry& item = entry(*this);
    QList<std::pair<double, Color>> result;
    if (item.locations) {
        // If the two lists ever differ in length, the surplus is dropped instead of being read
        // past the end.
        const qsizetype count = std::min(item.colors.size(), item.locations->size());
        for (qsizetype i = 0; i < count; ++i) {
            result.append({ item.locations->at(i), Color(item.colors[i]) });
        }
        return result;
    }
    const qsizetype count = item.colors.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Two colours land on 0 and 1, which covers every table row without locations; three would
        // land on 0, 0.5 and 1. A single colour sits at 0, which avoids dividing by zero.
        result.append({ count > 1 ? double(i) / double(count - 1) : 0.0, Color(item.colors[i]) });
    }
    return result;
}

QLinearGradient WebGradient::gradient() const
{
    QLinearGradient linear(startPoint(), endPoint());
    // Start and end are fractions of the filled shape; in the default mode they would be read as
    // painter coordinates and the blend would span about one unit.
    linear.setCoordinateMode(QGradient::ObjectBoundingMode);
    linear.setStops(paintedStops(stops()));
    return linear;
}

// WebGradientView ----------------------------------------------------------------------------

WebGradientView::WebGradientView(WebGradient gradient, QWidget* parent)
    : QWidget(parent)
    , m_gradient(gradient)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view shows no text, so the display name is what assistive tools can announce.
    setAccessibleName(gradient.name());
}

void WebGradientView::setGradient(WebGradient gradient)
{
    m_gradient = gradient;
    // The accessible name does not follow m_gradient by itself and has to be set with it.
    setAccessibleName(gradient.name());
    update();
}

void WebGradientView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient is rebuilt at each paint, so a changed case needs nothing more than update().
    painter.fillRect(rect(), QBrush(m_gradient.gradient()));
}

// JSON ---------------------------------------------------------------------------------------

void JsonCoding<WebGradient>::encode(const WebGradient& value, JsonEncoder& encoder)
{
    encoder.encodeValue(QJsonObject { { value.caseName(), QJsonObject() } });
}

WebGradient JsonCoding<WebGradient>::decode(const JsonDecoder& decoder)
{
    // Checked first because toObject() turns any other kind into an empty object, which would then
    // be reported as a wrong number of keys.
    decoder.expect(QJsonValue::Object, QStringLiteral("a keyed container"));
    const QJsonObject object = decoder.json().toObject();
    std::optional<WebGradient> found;
    int matching = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Unknown keys are passed over, so {"warmFlame":{},"note":1} still decodes as warmFlame.
        if (const std::optional<WebGradient> gradient = WebGradient::fromCaseName(it.key())) {
            found = gradient;
            ++matching;
        }
    }
    // An object with no known key counts 0 and one with both warmFlame and nightFade counts 2;
    // both are refused. Past this check found is set.
    if (matching != 1) {
        throw JsonError(JsonError::Kind::typeMismatch, decoder.codingPath(), invalidKeyCount);
    }
    // The value under the key must itself be an object; its members do not matter.
    decoder.decode<QJsonObject>(found->caseName());
    return *found;
}

} // namespace plimsworth
