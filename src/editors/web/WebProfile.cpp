/*
 * Makes the profile on the first call and returns that same one afterwards.
 */
#include "editors/web/WebProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace brindlet {

QWebEngineProfile* WebProfile::shared()
{
    // The application object owns the profile, so the first call has to come after that object
    // exists, and the pointer must not be used once it is destroyed.
    static QWebEngineProfile* profile = [] {
        // A profile without a storage name keeps nothing on disk.
        auto* created = new QWebEngineProfile(QCoreApplication::instance());
        created->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        created->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* settings = created->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        return created;
    }();
    return profile;
}

} // namespace brindlet
