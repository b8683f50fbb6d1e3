#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace plimsworth {
class JsonDecoder;
class UrlSession;
class UserDefaults;
} // namespace plimsworth

namespace brindlet {

// The IP Lookup tool's model: the machine's public address and where it is, from two web
// services asked in turn (an IP-echo service, then a geolocation service for the address it
// reported). One shared instance for the life of the process; nothing is stored. A lookup runs
// only when asked, one at a time; a failed one keeps the last result and says nothing.
class ToolIPLookupManager final : public QObject {
    Q_OBJECT
public:
    // The echo service's answer.
    struct Ip {
        QString ip;
        static Ip decode(const plimsworth::JsonDecoder& decoder);
    };
    // The geolocation service's answer.
    struct IpGeo {
        QString ip;
        double latitude = 0;
        double longitude = 0;
        QString city;
        QString region;
        QString country_name;
        static IpGeo decode(const plimsworth::JsonDecoder& decoder);
        bool operator==(const IpGeo&) const = default;
    };
    // Where the services are: an HTTPS address without path (asked with "?format=json"), and a
    // base address ending in "/" that is followed by the address and "/json".
    struct Services {
        QUrl echo;
        QUrl geolocation;
    };

    // User-default keys of the settings, and their values when unset.
    static constexpr const char* echoServiceKey = "ipLookupEchoServiceURL";
    static constexpr const char* geolocationServiceKey = "ipLookupGeolocationServiceURL";
    static constexpr const char* mapTilesKey = "ipLookupMapTileURL";
    static constexpr const char* defaultEchoService = "https://api.ipify.org";
    static constexpr const char* defaultGeolocationService = "https://ipapi.co/";
    static constexpr const char* defaultMapTiles = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr double timeoutInterval = 60;

    static ToolIPLookupManager& shared();
    // The service addresses in `defaults` (written with their default values when absent).
    static Services services(plimsworth::UserDefaults& defaults);
    // The map tile address template ("{z}", "{x}", "{y}") in `defaults`.
    static QString mapTiles(plimsworth::UserDefaults& defaults);

    // Asks the services that `services` names at each lookup (the standard user defaults' when
    // none is given), through `session` (the shared one when none is given).
    explicit ToolIPLookupManager(
        std::function<Services()> services = {}, plimsworth::UrlSession* session = nullptr, QObject* parent = nullptr);

    const IpGeo& ipGeo() const { return m_ipGeo; }
    // Whether a lookup has succeeded yet.
    bool hasResult() const { return m_hasResult; }
    bool isChecking() const { return m_isChecking; }

    // Looks up the address and its place; finishes when both are in or one step failed. Does
    // nothing while a lookup runs.
    QFuture<void> lookup();
    // The address the echo service reports; fails on a transfer error, an answer that is not the
    // expected JSON, or one that is not an IPv4 or IPv6 address.
    QFuture<QString> fetchIp();
    // The place of `ip`.
    QFuture<IpGeo> fetchIpGeo(const QString& ip);

    // The geolocation request's address: the base, then `ip` as one percent-encoded path segment
    // (address texts pass unchanged), then "/json"; nothing when that is no valid address.
    static std::optional<QUrl> geolocationUrl(const QUrl& base, const QString& ip);
    // Whether `text` is exactly one IP address: four dotted decimal parts without leading zeros,
    // or an IPv6 address without a scope, and nothing around it (no space, no line break).
    static bool isAddress(const QString& text);
    // The text of a coordinate row: empty while there is no result, else the shortest decimal
    // text that reads back as the value ("0" for either zero).
    static QString coordinateText(double value, bool hasResult);

signals:
    // ipGeo, hasResult or isChecking changed.
    void changed();

private:
    void setChecking(bool checking);

    std::function<Services()> m_services;
    plimsworth::UrlSession* m_session;
    IpGeo m_ipGeo;
    bool m_hasResult = false;
    bool m_isChecking = false;
};

} // namespace brindlet
