#include "foundation/net/UpdateFeed.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>

namespace plimsworth {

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
    if (name == QLatin1String("item")) {
        currentTitle.clear();
        currentVersion.clear();
        currentDate.clear();
    }
}

void UpdateFeed::RSSParser::foundCharacters(const QString& text)
{
    const QString piece = text.trimmed();
    if (piece.isEmpty()) {
        return;
    }
    if (currentElement == QLatin1String("title")) {
        currentTitle += piece;
    } else if (currentElement == QLatin1String(versionElement)) {
        currentVersion += piece;
    } else if (currentElement == QLatin1String("pubDate")) {
        currentDate += piece;
    }
}

void UpdateFeed::RSSParser::didEndElement(const QString& name)
{
    if (name != QLatin1String("item")) {
        return;
    }
    if (const std::optional<QDateTime> date = parseDate(currentDate)) {
        items.append(Cast::Item { currentTitle, *date, currentVersion });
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
    const QDate day(
        match.captured(4).toInt(), int(months.indexOf(match.captured(3).toLower())) + 1, match.captured(2).toInt());
    const int hour = match.captured(5).toInt();
    const int minute = match.captured(6).toInt();
    const int second = match.captured(7).toInt();
    if (!day.isValid() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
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
    return local.addSecs(-offsetSeconds);
}

} // namespace plimsworth
