/*
 * Walks a parsed JSON value one level at a time and turns a wrong shape into a JsonError that
 * names its place. A decoder pairs one value with the keys that led to it; member and
 * optionalMember step down and return a child decoder with the longer path. The error builders
 * share that path, and expect picks between them.
 */
#include "foundation/json/Json.h"

namespace plimsworth {

namespace {

QString describe(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    }
    return QStringLiteral("an unknown value");
}

} // namespace

JsonDecoder::JsonDecoder(QJsonValue json, QStringList codingPath)
    : m_json(std::move(json))
    , m_codingPath(std::move(codingPath))
{
}

bool JsonDecoder::contains(const QString& key) const
{
    return m_json.isObject() && m_json.toObject().contains(key);
}

JsonError JsonDecoder::typeMismatch(const QString& expected) const
{
    return JsonError(JsonError::Kind::typeMismatch, m_codingPath,
        QStringLiteral("expected %1 but found %2").arg(expected, describe(m_json)));
}

JsonError JsonDecoder::dataCorrupted(const QString& description) const
{
    return JsonError(JsonError::Kind::dataCorrupted, m_codingPath, description);
}

// The text says "found null" whatever the value is, so call it once isNull has been checked.
JsonError JsonDecoder::valueNotFound(const QString& expected) const
{
    return JsonError(
        JsonError::Kind::valueNotFound, m_codingPath, QStringLiteral("expected %1 but found null").arg(expected));
}

// A matching type passes first, so expecting Null accepts a null; otherwise null means a missing
// value and the rest a wrong type.
void JsonDecoder::expect(QJsonValue::Type type, const QString& expected) const
{
    if (m_json.type() == type) {
        return;
    }
    if (isNull()) {
        throw valueNotFound(expected);
    }
    throw typeMismatch(expected);
}

JsonDecoder JsonDecoder::member(const QString& key, std::optional<int> intValue) const
{
    if (!m_json.isObject()) {
        throw typeMismatch(QStringLiteral("an object"));
    }
    const QJsonObject object = m_json.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        // The path stops at the enclosing object; the missing key travels separately, with its
        // intValue.
        throw JsonError(JsonError::Kind::keyNotFound, m_codingPath,
            QStringLiteral("no value for the key \"%1\"").arg(key), JsonError::Key { key, intValue });
    }
    JsonDecoder child(it.value(), m_codingPath + QStringList { key });
    // The constructor takes no m_fellBack, so the child gets it here.
    child.m_fellBack = m_fellBack;
    return child;
}

// An absent key gives nullopt, but a key holding null still gives a decoder, so the caller must
// test for null itself.
std::optional<JsonDecoder> JsonDecoder::optionalMember(const QString& key) const
{
    if (!m_json.isObject()) {
        if (isNull()) {
            throw valueNotFound(QStringLiteral("an object"));
        }
        throw typeMismatch(QStringLiteral("an object"));
    }
    const QJsonObject object = m_json.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        return std::nullopt;
    }
    JsonDecoder child(it.value(), m_codingPath + QStringList { key });
    child.m_fellBack = m_fellBack;
    return child;
}

} // namespace plimsworth
