#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace brindlet {

// The kind of an editor annotation; raw values "error", "warning", "info".
enum class AnnotationType { error, warning, info };

std::optional<AnnotationType> annotationTypeFromRawValue(QStringView rawValue);
QString rawValue(AnnotationType type);

// A message attached to a position of the editor's text, as the page describes it:
// {"column": int, "row": int, "text": string, "type": "error" | "warning" | "info"}.
struct Annotation {
    qint64 column = 0;
    qint64 row = 0;
    QString text;
    AnnotationType type = AnnotationType::info;

    bool operator==(const Annotation&) const = default;

    // Nothing when a key is missing or holds the wrong type.
    static std::optional<Annotation> decode(const QJsonObject& object);
};

} // namespace brindlet
