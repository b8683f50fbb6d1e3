#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The process-wide configuration of the shared library. Its onboarding, review prompt, app
// actions, window presenter and update-feed reader are written for several applications and take
// everything application-specific from here. Every member starts with a compiled-in default; the
// application assigns what it needs once during launch, before any reader runs, and nothing
// writes it afterwards. Nothing here is validated or persisted. Main thread only.
//
//     plimsworth::Config::app.name = "Brindlet";
//     plimsworth::Config::onboard.pages = { { "onboard1", "Snippets", "Keep them close." } };
namespace plimsworth::Config {

// The application's identity and web links (plain text; readers turn links into URLs).
struct App {
    QString name;
    // The application's identifier in the app store, as written in its store address ("id" and digits).
    QString id;
    QString websiteUrl;
    QString twitterUrl;
    QString documentationUrl;
    QString macUrl;
    QString termsUrl;
    QString privacyPolicyUrl;
    // The image asset that shows the application icon.
    QString appIcon = QStringLiteral("ProIcon");

    bool operator==(const App&) const = default;
};

// The first-run onboarding: the intro page's tagline, the pages after it, and its two hooks.
struct Onboard {
    struct Intro {
        QString tagline;

        bool operator==(const Intro&) const = default;
    };

    struct Page {
        QString imageName;
        QString title;
        QString subtitle;

        // Title and subtitle, run together: two pages may share it while their images differ.
        QString id() const { return title + subtitle; }

        bool operator==(const Page&) const = default;
    };

    Intro intro;
    QList<Page> pages;
    // Presents the onboarding; the only way the library shows it. Does nothing by default.
    std::function<void()> showOnboard = [] {};
    // Called once when the user finishes the last onboarding page. Does nothing by default.
    std::function<void()> didOnboard = [] {};
};

inline size_t qHash(const Onboard::Page& page, size_t seed = 0)
{
    return qHashMulti(seed, page.imageName, page.title, page.subtitle);
}

// The review prompt may only fire once more actions than this were counted in the running process.
struct Review {
    qint64 actionCountThreshold = 20;

    bool operator==(const Review&) const = default;
};

struct UpdateFeedConfig {
    // The address of the application's software-update feed (an RSS appcast); absent: no feed.
    std::optional<QUrl> feedUrl;
};

// Common captions of the library's views.
struct Text {
    QString ok = QStringLiteral("OK");
    // "continue" is a keyword in C++.
    QString continue_ = QStringLiteral("Continue");
    QString termsOfUse = QStringLiteral("Terms of Use");
    QString privacyPolicy = QStringLiteral("Privacy Policy");

    bool operator==(const Text&) const = default;
};

inline App app;
inline Onboard onboard;
inline Review review;
// Read at the start of every update-feed fetch. Nothing assigns it by default.
inline UpdateFeedConfig updateFeed;
inline Text text;

} // namespace plimsworth::Config
