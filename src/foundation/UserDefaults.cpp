/*
 * Keeps typed settings in a map in memory and mirrors them to one JSON file. The constructor loads
 * the file through fromFile(); afterwards reads are answered from the map alone. A change passes
 * through normalized(), which reduces it to the few types that toFile() can write, and then the
 * whole file is written again. One mutex guards the map and the write. The detail functions at the
 * end convert stored values back to numbers and string lists, and give nullopt where the value
 * does not fit.
 */
#include "foundation/UserDefaults.h"

#include "foundation/AppPaths.h"
#include "foundation/json/Json.h"
#include "foundation/storage/CorruptCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

#include <cmath>

namespace plimsworth {

namespace {

// On disk every value is an object with one member naming its kind:
// {"bool":true}, {"int":3}, {"double":0.5}, {"string":"x"}, {"date":<seconds since 2001>},
// {"data":"<Base64>"}, {"array":[...]}, {"dict":{...}}.

QVariant normalized(const QVariant& value, bool* ok);

// Goes on after an unsupported element; the flag stays false, and set() then discards the whole
// result.
QVariantList normalizedList(const QVariantList& list, bool* ok)
{
    QVariantList result;
    result.reserve(list.size());
    for (const QVariant& element : list) {
        result.append(normalized(element, ok));
    }
    return result;
}

// The flag is only ever set to false here, never to true, so the caller must start it at true. One
// bad value at any depth therefore rejects the entire tree.
QVariant normalized(const QVariant& value, bool* ok)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // Values up to 9223372036854775807 fit a signed 64-bit integer. From 9223372036854775808
        // on they are kept as a double, which may round them to 53 significant bits.
        if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return static_cast<double>(number);
        }
        return static_cast<qlonglong>(number);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(value.toDouble())) {
            *ok = false;
        }
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid()) {
            *ok = false;
        }
        return value.toDateTime();
    case QMetaType::QByteArray:
        return value.toByteArray();
    // Stored as a plain list of strings, the same shape fromFile() yields, so a value has one type
    // before and after a restart. defaultsStringList() relies on this.
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& text : value.toStringList()) {
            list.append(text);
        }
        return list;
    }
    case QMetaType::QVariantList:
        return normalizedList(value.toList(), ok);
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            map.insert(it.key(), normalized(it.value(), ok));
        }
        return map;
    }
    default:
        *ok = false;
        return {};
    }
}

// Expects a value that came from normalized() or fromFile(). The kind tag is needed because JSON
// has a single number type: without it, an integer 3 and a double 3.0 could not be told apart on
// reading.
QJsonValue toFile(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonObject { { QStringLiteral("bool"), value.toBool() } };
    case QMetaType::LongLong:
        return QJsonObject { { QStringLiteral("int"), value.toLongLong() } };
    case QMetaType::Double:
        return QJsonObject { { QStringLiteral("double"), value.toDouble() } };
    case QMetaType::QString:
        return QJsonObject { { QStringLiteral("string"), value.toString() } };
    case QMetaType::QDateTime:
        return QJsonObject { { QStringLiteral("date"), Json::secondsSinceReferenceDate(value.toDateTime()) } };
    case QMetaType::QByteArray:
        return QJsonObject { { QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()) } };
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            array.append(toFile(element));
        }
        return QJsonObject { { QStringLiteral("array"), array } };
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            object.insert(it.key(), toFile(it.value()));
        }
        return QJsonObject { { QStringLiteral("dict"), object } };
    }
    default:
        return {};
    }
}

// The value of one stored entry; an invalid QVariant when the entry is not readable.
QVariant fromFile(const QJsonValue& json)
{
    // toObject() gives an empty object for any other JSON type, so the size test rejects those
    // too.
    const QJsonObject object = json.toObject();
    if (object.size() != 1) {
        return {};
    }
    const QString kind = object.begin().key();
    const QJsonValue payload = object.begin().value();
    if (kind == QLatin1String("bool") && payload.isBool()) {
        return payload.toBool();
    }
    if (kind == QLatin1String("int") && payload.isDouble()) {
        return static_cast<qlonglong>(payload.toInteger());
    }
    if (kind == QLatin1String("double") && payload.isDouble()) {
        return payload.toDouble();
    }
    if (kind == QLatin1String("string") && payload.isString()) {
        return payload.toString();
    }
    // The range is checked before the conversion, so a number outside it makes the entry
    // unreadable instead of yielding a date.
    if (kind == QLatin1String("date") && payload.isDouble() && Json::isDateInRange(payload.toDouble())) {
        return Json::dateFromSecondsSinceReferenceDate(payload.toDouble());
    }
    if (kind == QLatin1String("data") && payload.isString()) {
        // Strict decoding turns damaged Base64 into an unreadable entry rather than a shortened
        // byte array.
        const auto bytes
            = QByteArray::fromBase64Encoding(payload.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return bytes ? QVariant(*bytes) : QVariant();
    }
    if (kind == QLatin1String("array") && payload.isArray()) {
        QVariantList list;
        for (const QJsonValue& element : payload.toArray()) {
            const QVariant value = fromFile(element);
            // One unreadable element makes the whole array unreadable, since dropping it would
            // shift the indexes of those after it. Dictionaries follow the same all-or-nothing
            // rule.
            if (!value.isValid()) {
                return {};
            }
            list.append(value);
        }
        return list;
    }
    if (kind == QLatin1String("dict") && payload.isObject()) {
        QVariantMap map;
        const QJsonObject members = payload.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            const QVariant value = fromFile(it.value());
            if (!value.isValid()) {
                return {};
            }
            map.insert(it.key(), value);
        }
        return map;
    }
    return {};
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    // Created on first use and never deleted, so the file is loaded once and settings stay
    // reachable during program exit.
    static UserDefaults* instance
        = new UserDefaults(AppPaths::userDefaultsDirectory() + QStringLiteral("/defaults.json"));
    return *instance;
}

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath))
{
    load();
}

void UserDefaults::load()
{
    QFile file(m_filePath);
    // With no file, as on a first start, the store simply begins empty.
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonObject object;
    bool readable = true;
    try {
        const QJsonValue json = Json::parse(bytes);
        // Valid JSON whose top level is not an object, such as [1], counts as unreadable just like
        // a syntax error.
        readable = json.isObject();
        object = json.toObject();
    } catch (const JsonError&) {
        readable = false;
    }
    if (!readable) {
        // Keep the unreadable file for the user before the next change replaces it.
        durrowcache::keepCorruptCopy(m_filePath);
        return;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = fromFile(it.value());
        // An unreadable entry is skipped on its own and the others still load. As it never enters
        // the map, the next write leaves it out of the file.
        if (value.isValid()) {
            m_values.insert(it.key(), value);
        }
    }
}

QVariant UserDefaults::object(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.contains(key);
}

QStringList UserDefaults::keys() const
{
    QMutexLocker locker(&m_mutex);
    return m_values.keys();
}

// An invalid or null value means removal. False has two meanings: an unsupported value, where the
// store is untouched, or a failed write, where the map already holds the new value.
bool UserDefaults::set(const QVariant& value, const QString& key)
{
    if (!value.isValid() || value.isNull()) {
        return remove(key);
    }
    bool ok = true;
    // Done before locking, as it touches only the argument and may walk a deep tree.
    const QVariant stored = normalized(value, &ok);
    if (!ok) {
        return false;
    }
    QMutexLocker locker(&m_mutex);
    m_values.insert(key, stored);
    return writeLocked();
}

bool UserDefaults::remove(const QString& key)
{
    QMutexLocker locker(&m_mutex);
    // Removing an absent key counts as success and does not touch the file.
    if (m_values.remove(key) == 0) {
        return true;
    }
    return writeLocked();
}

// The caller must hold m_mutex, as set() and remove() do; it is not taken here.
bool UserDefaults::writeLocked()
{
    QJsonObject object;
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        object.insert(it.key(), toFile(it.value()));
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a failed
    // write leaves the former settings in place. commit() also reports an earlier write error,
    // which is why the result of write() is not tested.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(Json::write(object));
    return file.commit();
}

std::optional<qint64> detail::defaultsInteger(const QVariant& stored, qint64 min, quint64 max)
{
    qint64 number = 0;
    switch (stored.typeId()) {
    case QMetaType::Bool:
        number = stored.toBool() ? 1 : 0;
        break;
    case QMetaType::LongLong:
        number = stored.toLongLong();
        break;
    case QMetaType::Double: {
        const double value = stored.toDouble();
        // Only whole numbers within the signed 64-bit range may be cast; outside it the cast is
        // undefined. The upper test uses >= because 2^63 is exact as a double while 2^63 - 1 is
        // not. NaN fails the first comparison, infinity the bounds.
        if (value != std::trunc(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
            return std::nullopt;
        }
        number = static_cast<qint64>(value);
        break;
    }
    default:
        return std::nullopt;
    }
    // The unsigned comparison is made for positive numbers only: -5 cast to quint64 would be
    // 18446744073709551611 and exceed any smaller max. With min -128 and max 127, -5 passes and
    // 200 gives nullopt.
    if (number < min || (number > 0 && static_cast<quint64>(number) > max)) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> detail::defaultsDouble(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        // Beyond 2^53 the result may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(stored.toLongLong());
    case QMetaType::Double:
        return stored.toDouble();
    default:
        return std::nullopt;
    }
}

// A single element that is not a string rejects the whole list, whereas an empty stored list gives
// an empty result, not nullopt.
std::optional<QStringList> detail::defaultsStringList(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QStringList result;
    for (const QVariant& element : stored.toList()) {
        if (element.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        result.append(element.toString());
    }
    return result;
}

} // namespace plimsworth
