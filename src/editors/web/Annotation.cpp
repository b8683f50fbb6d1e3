/*
 * Reads editor annotations from JSON objects, all or nothing: one missing, mistyped or unknown
 * value makes the whole decode fail, so no half-read Annotation comes back.
 */
#include "editors/web/Annotation.h"

#include <QJsonValue>

#include <cmath>

namespace brindlet {

namespace {

// JSON numbers are read as doubles, so whole ones are picked out here: 3.0 gives 3, while 3.5, a
// string or a missing key gives nothing.
std::optional<qint64> integerMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Up to 2^53 a double holds every whole number exactly, and the bound also keeps the cast to
    // qint64 in range.
    if (std::trunc(number) != number || std::abs(number) > 9007199254740992.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

} // namespace

// The match is exact, case included: "Error" gives nothing.
std::optional<AnnotationType> annotationTypeFromRawValue(QStringView rawValue)
{
    if (rawValue == u"error") {
        return AnnotationType::error;
    }
    if (rawValue == u"warning") {
        return AnnotationType::warning;
    }
    if (rawValue == u"info") {
        return AnnotationType::info;
    }
    return std::nullopt;
}

QString rawValue(AnnotationType type)
{
    switch (type) {
    case AnnotationType::error:
        return QStringLiteral("error");
    case AnnotationType::warning:
        return QStringLiteral("warning");
    case AnnotationType::info:
        break;
    }
    return QStringLiteral("info");
}

std::optional<Annotation> Annotation::decode(const QJsonObject& object)
{
    const auto column = integerMember(object, "column");
    const auto row = integerMember(object, "row");
    const QJsonValue text = object.value(QLatin1String("text"));
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!column || !row || !text.isString() || !type.isString()) {
        return std::nullopt;
    }
    const auto annotationType = annotationTypeFromRawValue(type.toString());
    if (!annotationType) {
        return std::nullopt;
    }
    return Annotation { *column, *row, text.toString(), *annotationType };
}

} // namespace brindlet
