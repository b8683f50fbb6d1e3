#pragma once

#include <QString>
#include <QUrl>

namespace brindlet {

// The application-wide actions that menus and views offer.
class ActionManager {
public:
    static ActionManager& shared();

    // Opens `url` with the desktop's default handler (a web address in the default browser).
    // Failure is silent.
    void open(const QUrl& url);

    // Opens the app store's write-review page of the application (writeReviewAddress()), or
    // does nothing when that is not a valid address.
    void writeReview();
    // "https://", the store host of the build, "/app/", Config::app.id as it is, and
    // "?action=write-review".
    static QString writeReviewAddress();

private:
    ActionManager() = default;
};

} // namespace brindlet
