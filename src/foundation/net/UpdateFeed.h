#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace plimsworth {

// Reads the application's software-update feed (an RSS appcast) so a caller can learn the
// latest published version and its date without starting an updater.
//
//     auto& feed = plimsworth::UpdateFeed::Manager::shared();
//     plimsworth::thenOnLaterTurn(feed.fetch(), qApp, [&feed] {
//         if (!feed.cast.items.isEmpty()) {
//             const auto& latest = feed.cast.items.first();   // newest first
//             ... latest.version, latest.date, latest.title ...
//         }
//     });
//
// The address is Config::updateFeed.feedUrl; while it is absent a fetch does nothing.
struct UpdateFeed {
    struct Cast {
        // One published release.
        struct Item {
            QString title;
            // The publication date, in UTC.
            QDateTime date;
            QString version;
            // The item's link (its release page), as written in the feed.
            QString link;

            bool operator==(const Item&) const = default;
        };

        QList<Item> items;
    };

    // Gathers items from a feed document, element by element.
    class RSSParser {
    public:
        // The appcast element that carries an item's short version string, matched literally.
        static constexpr const char* versionElement = "sparkle:shortVersionString";

        RSSParser() = default;

        // Runs `document` through the callbacks below. True when it is a whole, well-formed
        // RSS document; items completed before an error are kept in `items` either way.
        bool parse(const QByteArray& document);

        void didStartElement(const QString& name);
        void foundCharacters(const QString& text);
        void didEndElement(const QString& name);

        // A publication date of the form "Fri, 01 Mar 2024 10:00:00 +0200" (English names,
        // numeric offset or GMT/UTC/UT/Z), as a UTC date; none when it is not of that form.
        static std::optional<QDateTime> parseDate(const QString& text);

        QList<Cast::Item> items;
        QString currentElement;
        QString currentTitle;
        QString currentVersion;
        QString currentDate;
        QString currentLink;
    };

    class Manager {
    public:
        Manager() = default;
        Manager(const Manager&) = delete;
        Manager& operator=(const Manager&) = delete;

        static Manager& shared();

        // The largest feed document read; a larger one is not read (and not kept in memory).
        static constexpr qint64 maximumFeedSize = 20 * 1024 * 1024;

        // Fetches the feed once and, when the answer is a feed, replaces `cast` with its items,
        // newest first. Never fails: without an address, on a transport error, a non-2xx
        // answer, a document larger than maximumFeedSize or one that is not a feed, `cast`
        // keeps its previous entries.
        // Call on the main thread; `cast` is written there before the future finishes. Keep
        // the manager alive until then (the shared one always is).
        QFuture<void> fetch();
        // The same, from the feed at `feedUrl` (an updater configured apart from Config).
        QFuture<void> fetch(const QUrl& feedUrl);

        Cast cast;
    };
};

} // namespace plimsworth
