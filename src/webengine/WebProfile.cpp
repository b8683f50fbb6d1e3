#include "webengine/WebProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace brindlet {

QWebEngineProfile* WebProfile::shared()
{
    static QWebEngineProfile* profile = [] {
        // All our pages are local documents of one site: they share one renderer process, so a
        // second editor costs far less memory and start-up than the first. Read when the web
        // engine starts, which is at the first profile.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--process-per-site")) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --process-per-site").trimmed());
        }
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
