#include "tools/network/ToolIPLookupManager.h"

#include "foundation/FutureHelpers.h"
#include "foundation/UserDefaults.h"
#include "foundation/json/Json.h"
#include "foundation/net/UrlSession.h"

#include <QHostAddress>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace brindlet {

using plimsworth::UrlRequest;
using plimsworth::UrlSession;

namespace {

// A lookup step that failed for a reason of its own (not a transfer or decoding error).
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

UrlRequest request(const QUrl& url)
{
    UrlRequest request(url);
    request.method = QStringLiteral("GET");
    request.timeoutInterval = ToolIPLookupManager::timeoutInterval;
    return request;
}

QString setting(plimsworth::UserDefaults& defaults, const char* key, const char* defaultValue)
{
    plimsworth::UserDefault<QString> value(QString::fromLatin1(defaultValue), QString::fromLatin1(key), &defaults);
    return value.wrappedValue();
}

} // namespace

ToolIPLookupManager::Ip ToolIPLookupManager::Ip::decode(const plimsworth::JsonDecoder& decoder)
{
    return { decoder.decode<QString>("ip") };
}

ToolIPLookupManager::IpGeo ToolIPLookupManager::IpGeo::decode(const plimsworth::JsonDecoder& decoder)
{
    IpGeo geo;
    geo.ip = decoder.decode<QString>("ip");
    geo.latitude = decoder.decode<double>("latitude");
    geo.longitude = decoder.decode<double>("longitude");
    geo.city = decoder.decode<QString>("city");
    geo.region = decoder.decode<QString>("region");
    geo.country_name = decoder.decode<QString>("country_name");
    return geo;
}

ToolIPLookupManager& ToolIPLookupManager::shared()
{
    static auto* instance = new ToolIPLookupManager;
    return *instance;
}

ToolIPLookupManager::Services ToolIPLookupManager::services(plimsworth::UserDefaults& defaults)
{
    return { QUrl(setting(defaults, echoServiceKey, defaultEchoService)),
        QUrl(setting(defaults, geolocationServiceKey, defaultGeolocationService)) };
}

QString ToolIPLookupManager::mapTiles(plimsworth::UserDefaults& defaults)
{
    return setting(defaults, mapTilesKey, defaultMapTiles);
}

ToolIPLookupManager::ToolIPLookupManager(
    std::function<Services()> services, plimsworth::UrlSession* session, QObject* parent)
    : QObject(parent)
    , m_services(services ? std::move(services) : std::function<Services()>([] {
        return ToolIPLookupManager::services(plimsworth::UserDefaults::standard());
    }))
    , m_session(session)
{
}

void ToolIPLookupManager::setChecking(bool checking)
{
    m_isChecking = checking;
    emit changed();
}

QFuture<void> ToolIPLookupManager::lookup()
{
    if (m_isChecking) {
        return QtFuture::makeReadyFuture();
    }
    setChecking(true);
    const QFuture<IpGeo> located
        = plimsworth::thenOnLaterTurn(fetchIp(), this, [this](const QString& ip) { return fetchIpGeo(ip); }).unwrap();
    return plimsworth::thenOnLaterTurn(located, this, [this](const QFuture<IpGeo>& answer) {
        try {
            m_ipGeo = answer.result();
            m_hasResult = true;
        } catch (...) {
            // The error is dropped: the page keeps what it showed and offers "Lookup" again.
        }
        setChecking(false);
    });
}

QFuture<QString> ToolIPLookupManager::fetchIp()
{
    QUrl url = m_services().echo;
    url.setQuery(QStringLiteral("format=json"));
    UrlSession& session = m_session ? *m_session : UrlSession::shared();
    return plimsworth::thenOnLaterTurn(session.asyncData(request(url)), this, [](const UrlSession::Result& result) {
        const Ip answer = plimsworth::Json::decode<Ip>(result.data);
        // Only an address goes on into the second request's address.
        if (!isAddress(answer.ip)) {
            throw LookupError("the echo service answered no IP address");
        }
        return answer.ip;
    });
}

QFuture<ToolIPLookupManager::IpGeo> ToolIPLookupManager::fetchIpGeo(const QString& ip)
{
    const std::optional<QUrl> url = geolocationUrl(m_services().geolocation, ip);
    if (!url) {
        return QtFuture::makeExceptionalFuture<IpGeo>(
            std::make_exception_ptr(LookupError("the geolocation address is not valid")));
    }
    UrlSession& session = m_session ? *m_session : UrlSession::shared();
    return plimsworth::thenOnLaterTurn(session.asyncData(request(*url)), this,
        [](const UrlSession::Result& result) { return plimsworth::Json::decode<IpGeo>(result.data); });
}

bool ToolIPLookupManager::isAddress(const QString& text)
{
    // The parser below forgives what an address is not (spaces around it, "127.1"): look first
    // at the characters and the shape.
    const bool onlyAddressCharacters = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(':')
            || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
    if (text.isEmpty() || !onlyAddressCharacters) {
        return false;
    }
    const QHostAddress address(text);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        // Only the canonical dotted form: the parser reads "010.0.0.1" as octal (8.0.0.1), so a
        // part with a leading zero would send another address on than the one the text shows.
        return address.toString() == text;
    }
    return address.protocol() == QAbstractSocket::IPv6Protocol;
}

std::optional<QUrl> ToolIPLookupManager::geolocationUrl(const QUrl& base, const QString& ip)
{
    const QByteArray text = base.toEncoded() + QUrl::toPercentEncoding(ip, ":") + "/json";
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QString ToolIPLookupManager::coordinateText(double value, bool hasResult)
{
    if (!hasResult) {
        return {};
    }
    if (value == 0) {
        return QStringLiteral("0"); // a place on the equator or the prime meridian (either zero)
    }
    // Shortest text that reads back as the value: positional for ordinary magnitudes, with an
    // exponent for very small or very large ones ("1e-05").
    const double magnitude = std::fabs(value);
    const std::chars_format format
        = (magnitude < 1e-4 || magnitude >= 1e16) ? std::chars_format::scientific : std::chars_format::fixed;
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

} // namespace brindlet
