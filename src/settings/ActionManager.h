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

    // Asks the application to end; the termination work (saves) runs as for any quit.
    void quit();
    // The links of the configuration (Config::app), read when called; an empty or invalid
    // address does nothing.
    void openWebsite();
    void openTwitter();
    void openDocumentation();
    void openMac();
    // Opens `address` as open() does when it parses as a URL; otherwise nothing.
    void openLink(const QString& address);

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
