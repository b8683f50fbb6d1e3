#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <limits>
#include <optional>
#include <type_traits>

namespace plimsworth {

// A small typed settings store: one JSON file of keys and values that keeps the kind of each
// value (Boolean, integer, double, text, date, data, array, dictionary), so a Boolean reads back
// as a Boolean and a date as a date. Every change is written to the file at once, atomically.
//
//     UserDefaults::standard().set(true, "hasOnboarded");
//     QVariant value = UserDefaults::standard().object("hasOnboarded");   // invalid when absent
//     std::optional<bool> flag = UserDefaults::standard().value<bool>("hasOnboarded");
//
// Safe to use from several threads.
class UserDefaults {
public:
    // The application's defaults: "defaults.json" in $XDG_CONFIG_HOME/<bundle identifier>/.
    static UserDefaults& standard();

    // A store kept in the file `filePath` (created, with its folder, on the first change).
    explicit UserDefaults(QString filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const { return m_filePath; }

    // The value under `key` in its stored kind (bool, qlonglong, double, QString, QDateTime,
    // QByteArray, QVariantList, QVariantMap); an invalid QVariant when the key is absent.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Stores `value` under `key`. Integers of any width become qlonglong, floats double,
    // QStringList a list of texts. A null QVariant removes the key. Returns false (and
    // changes nothing) for values of any other kind, and when the file cannot be written (the
    // value is then kept in memory and written with the next change).
    bool set(const QVariant& value, const QString& key);
    bool remove(const QString& key);

    // The value under `key` converted to T, or absent when the key is missing or holds a value
    // that does not convert (see convert()).
    template <class T> std::optional<T> value(const QString& key) const { return convert<T>(object(key)); }

    // Conversion of a stored value to T: numbers convert among Booleans (0 and 1 only),
    // integers (when whole and in range) and doubles; texts, dates, data, arrays and
    // dictionaries only to themselves (an array to QStringList when it holds only texts).
    template <class T> static std::optional<T> convert(const QVariant& stored);

private:
    void load();
    bool writeLocked();

    QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};

namespace detail {
std::optional<qint64> defaultsInteger(const QVariant& stored, qint64 min, quint64 max);
std::optional<double> defaultsDouble(const QVariant& stored);
std::optional<QStringList> defaultsStringList(const QVariant& stored);
} // namespace detail

template <class T> std::optional<T> UserDefaults::convert(const QVariant& stored)
{
    if constexpr (std::is_same_v<T, bool>) {
        const std::optional<qint64> number = detail::defaultsInteger(stored, 0, 1);
        return number ? std::optional<bool>(*number == 1) : std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        constexpr qint64 min = std::is_signed_v<T> ? static_cast<qint64>(std::numeric_limits<T>::min()) : 0;
        const std::optional<qint64> number
            = detail::defaultsInteger(stored, min, static_cast<quint64>(std::numeric_limits<T>::max()));
        return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        const std::optional<double> number = detail::defaultsDouble(stored);
        return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return detail::defaultsStringList(stored);
    } else {
        static_assert(
            std::is_same_v<T,
                QString> || std::is_same_v<T, QDateTime> || std::is_same_v<T, QByteArray> || std::is_same_v<T, QVariantList> || std::is_same_v<T, QVariantMap>,
            "UserDefaults holds Booleans, numbers, texts, dates, data, arrays and dictionaries");
        if (stored.typeId() == QMetaType::fromType<T>().id()) {
            return stored.value<T>();
        }
        return std::nullopt;
    }
}

// One setting kept in a UserDefaults store under `key`. The default value is written into the
// store when the wrapper is made and the key is absent, and again whenever a read finds no
// value that converts to T. Nothing is cached: every read goes to the store.
//
//     UserDefault<bool> hasOnboarded{false, "hasOnboarded"};
//     if (!hasOnboarded.wrappedValue()) { ...; hasOnboarded.setWrappedValue(true); }
template <class T> class UserDefault {
public:
    UserDefault(T defaultValue, QString key, UserDefaults* store = nullptr)
        : m_key(std::move(key))
        , m_defaultValue(std::move(defaultValue))
        , m_store(store != nullptr ? store : &UserDefaults::standard())
    {
        if (!m_store->contains(m_key)) {
            m_store->set(QVariant::fromValue(m_defaultValue), m_key);
        }
    }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_defaultValue; }
    UserDefaults& store() const { return *m_store; }

    T wrappedValue() const
    {
        if (std::optional<T> value = m_store->value<T>(m_key)) {
            return *value;
        }
        m_store->set(QVariant::fromValue(m_defaultValue), m_key);
        return m_defaultValue;
    }
    void setWrappedValue(const T& value) { m_store->set(QVariant::fromValue(value), m_key); }

private:
    QString m_key;
    T m_defaultValue;
    UserDefaults* m_store;
};

} // namespace plimsworth
