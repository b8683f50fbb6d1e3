/*
 * Builds one JSON value, member by member, and reports values it cannot hold with the coding path.
 */
#include "foundation/json/Json.h"

namespace plimsworth {

JsonEncoder::JsonEncoder(QStringList codingPath)
    : m_codingPath(std::move(codingPath))
{
}

JsonError JsonEncoder::invalidValue(const QString& description) const
{
    return JsonError(JsonError::Kind::invalidValue, m_codingPath, description);
}

void JsonEncoder::startObject()
{
    // Members set earlier survive, since an object is created just when nothing has been written
    // yet.
    if (m_json.isUndefined()) {
        m_json = QJsonObject();
    }
}

void JsonEncoder::setMember(const QString& key, QJsonValue value)
{
    startObject();
    if (!m_json.isObject()) {
        throw invalidValue(QStringLiteral("a keyed value cannot be added to a single value"));
    }
    // QJsonObject::insert removes the key when given Undefined; Null keeps it present.
    if (value.isUndefined()) {
        value = QJsonValue(QJsonValue::Null);
    }
    QJsonObject object = m_json.toObject();
    m_json = QJsonValue(); // drop the second reference so the insert does not copy
    object.insert(key, value);
    m_json = std::move(object);
}

} // namespace plimsworth
