#pragma once

#include <QUrl>

namespace brindlet {

// The application-wide actions that menus and views offer.
class ActionManager {
public:
    static ActionManager& shared();

    // Opens `url` with the desktop's default handler (a web address in the default browser).
    // Failure is silent.
    void open(const QUrl& url);

private:
    ActionManager() = default;
};

} // namespace brindlet
