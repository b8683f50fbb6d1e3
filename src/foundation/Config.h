#pragma once

#include <QUrl>

#include <optional>

// The application's shared configuration, filled at launch and read by the library.
namespace plimsworth::Config {

struct UpdateFeedConfig {
    // The address of the application's software-update feed (an RSS appcast); absent: no feed.
    std::optional<QUrl> feedUrl;
};

// Read at the start of every update-feed fetch. Nothing assigns it by default.
inline UpdateFeedConfig updateFeed;

} // namespace plimsworth::Config
