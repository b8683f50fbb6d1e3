/*
 * Turns the string macros set by the build into QStrings. Each macro must expand to a quoted
 * literal, because QStringLiteral encodes its argument at compile time. Only BRINDLET_STORE_ID is
 * tested up front; another macro left undefined fails to compile where it is used.
 */
#include "settings/BuildSettings.h"

#ifndef BRINDLET_STORE_ID
#error "the build settings are defined for this module in src/CMakeLists.txt"
#endif

namespace brindlet {

QString BuildSettings::productName() { return QStringLiteral("Brindlet"); }
QString BuildSettings::storeId() { return QStringLiteral(BRINDLET_STORE_ID); }
QString BuildSettings::websiteUrl() { return QStringLiteral(BRINDLET_WEBSITE_URL); }
QString BuildSettings::twitterUrl() { return QStringLiteral(BRINDLET_TWITTER_URL); }
QString BuildSettings::termsUrl() { return QStringLiteral(BRINDLET_TERMS_URL); }
QString BuildSettings::privacyPolicyUrl() { return QStringLiteral(BRINDLET_PRIVACY_POLICY_URL); }
QString BuildSettings::appStoreHost() { return QStringLiteral(BRINDLET_APP_STORE_HOST); }
QString BuildSettings::updateFeedUrl() { return QStringLiteral(BRINDLET_UPDATE_FEED_URL); }

} // namespace brindlet
