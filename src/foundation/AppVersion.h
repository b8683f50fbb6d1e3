#pragma once

#include <QHash>
#include <QString>

#include <compare>
#include <cstddef>
#include <functional>

namespace plimsworth {

// A three-part version number, compared part by part.
//
//     AppVersion version = "1.10.0";
//     version > AppVersion("1.9.9");   // true
//
// From text: the pieces between "." (empty pieces dropped) are major, minor and patch as
// base-10 integers (a leading "+" or "-" allowed); a missing or unreadable piece is 0, and
// pieces after the third are ignored.
struct AppVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;

    AppVersion() = default;
    AppVersion(qint64 majorPart, qint64 minorPart, qint64 patchPart)
        : major { majorPart }
        , minor { minorPart }
        , patch { patchPart }
    {
    }
    AppVersion(const QString& text); // NOLINT: written as a text literal
    AppVersion(const char* text); // NOLINT
    AppVersion(char character); // NOLINT: a one-character literal

    friend bool operator==(const AppVersion&, const AppVersion&) = default;
    friend std::strong_ordering operator<=>(const AppVersion&, const AppVersion&) = default;
};

inline size_t qHash(const AppVersion& version, size_t seed = 0)
{
    return qHashMulti(seed, version.major, version.minor, version.patch);
}

} // namespace plimsworth

template <> struct std::hash<plimsworth::AppVersion> {
    size_t operator()(const plimsworth::AppVersion& version) const { return plimsworth::qHash(version); }
};
