/*
 * Downloads an RSS document, picks out its dated items and keeps them sorted with the newest
 * first. The manager sends the request through the shared session and gives each accepted answer
 * to a new parser, which walks the XML and collects text into the current fields until an item
 * closes. Only a complete, well-formed feed reaches `cast`, replacing the whole list in one
 * assignment; every other outcome leaves it alone and still finishes the future normally.
 */
#include "foundation/net/UpdateFeed.h"

#include "foundation/Config.h"
#include "foundation/net/HttpClient.h"
#include "foundation/net/UrlSession.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>

namespace plimsworth {

// The loop also ends at the first XML error, because atEnd() is then true, and hasError() turns
// that into false. Nothing here clears `items`, so a second call on the same parser would add to
// the first call's items.
bool UpdateFeed::RSSParser::parse(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    // Element names arrive with their prefixes, as the feed writes them.
    reader.setNamespaceProcessing(false);
    bool isRss = false;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!sawRoot) {
                sawRoot = true;
                // Only the outermost element decides whether this is a feed; an "rss" element
                // nested deeper does not count.
                isRss = reader.qualifiedName() == QLatin1String("rss");
            }
            didStartElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            foundCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            didEndElement(reader.qualifiedName().toString());
            break;
        default:
            break;
        }
    }
    return isRss && !reader.hasError();
}

void UpdateFeed::RSSParser::didStartElement(const QString& name)
{
    currentElement = name;
    // Channel-level titles and links collect in the same fields, so opening an item must empty
    // them or they would run into its own texts.
    if (name == QLatin1String("item")) {
        currentTitle.clear();
        currentVersion.clear();
        currentDate.clear();
        currentLink.clear();
    }
}

void UpdateFeed::RSSParser::foundCharacters(const QString& text)
{
    const QString piece = text.trimmed();
    // `currentElement` keeps its value after an end tag, so the indentation between elements
    // arrives under the previous name; dropping blank pieces keeps it out of the fields.
    if (piece.isEmpty()) {
        return;
    }
    if (currentElement == QLatin1String("title")) {
        // Appended rather than assigned, since the reader may deliver one element's text in
        // several pieces.
        currentTitle += piece;
    } else if (currentElement == QLatin1String(versionElement)) {
        currentVersion += piece;
    } else if (currentElement == QLatin1String("pubDate")) {
        currentDate += piece;
    } else if (currentElement == QLatin1String("link")) {
        currentLink += piece;
    }
}

void UpdateFeed::RSSParser::didEndElement(const QString& name)
{
    if (name != QLatin1String("item")) {
        return;
    }
    // An item whose date is missing or unreadable is dropped, as it could not be sorted; an empty
    // title, version or link is accepted.
    if (const std::optional<QDateTime> date = parseDate(currentDate)) {
        items.append(Cast::Item { currentTitle, *date, currentVersion, currentLink });
    }
}

std::optional<QDateTime> UpdateFeed::RSSParser::parseDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{1,2}) "
                                                           "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\\d{4}) "
                                                           "(\\d{2}):(\\d{2}):(\\d{2}) ([+-]\\d{4}|GMT|UTC|UT|Z)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList months
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The pattern ignores case, hence the lowering before the lookup: "Mar" is at index 2 and
    // gives month 3. A day such as 31 Feb matches the pattern but makes an invalid QDate, refused
    // below.
    const QDate day(
        match.captured(4).toInt(), int(months.indexOf(match.captured(3).toLower())) + 1, match.captured(2).toInt());
    const int hour = match.captured(5).toInt();
    const int minute = match.captured(6).toInt();
    const int second = match.captured(7).toInt();
    if (!day.isValid() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // Stays 0 for GMT, UTC, UT and Z.
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(3, 2).toInt();
        if (minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime local(day, QTime(hour, minute, second), QTimeZone::utc());
    // Local time minus offset is UTC: 10:00:00 +0200 has offset 7200 and becomes 08:00:00, while
    // 10:00:00 -0530 has offset -19800 and becomes 15:30:00.
    return local.addSecs(-offsetSeconds);
}

UpdateFeed::Manager& UpdateFeed::Manager::shared()
{
    static Manager* manager = new Manager;
    return *manager;
}

QFuture<void> UpdateFeed::Manager::fetch()
{
    const std::optional<QUrl> feedUrl = Config::updateFeed.feedUrl;
    if (!feedUrl) {
        return QtFuture::makeReadyFuture();
    }
    return fetch(*feedUrl);
}

QFuture<void> UpdateFeed::Manager::fetch(const QUrl& feedUrl)
{
    UrlRequest request;
    try {
        HttpClient::Request feed(feedUrl);
        feed.maximumBodySize = maximumFeedSize;
        request = feed.makeURLRequest();
    } catch (...) {
        return QtFuture::makeReadyFuture();
    }
    // Launch::Sync runs the continuation on the thread that fulfils the request, the session's
    // own, so `cast` is written there.
    return UrlSession::shared()
        .asyncData(request)
        .then(QtFuture::Launch::Sync,
            [this](UrlSession::Result result) {
                // An error answer or a document that is no feed keeps the entries we know.
                if (result.response.isHttp() && !result.response.isSuccess()) {
                    return;
                }
                RSSParser parser;
                if (!parser.parse(result.data)) {
                    return;
                }
                QList<Cast::Item> items = std::move(parser.items);
                // The stable sort leaves items with equal dates in the order the feed lists them.
                std::stable_sort(items.begin(), items.end(),
                    [](const Cast::Item& a, const Cast::Item& b) { return a.date > b.date; });
                cast = Cast { std::move(items) };
            })
        .onFailed([] {
            // A transport failure keeps the entries we know.
        });
}

} // namespace plimsworth
