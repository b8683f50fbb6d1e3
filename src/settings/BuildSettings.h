#pragma once

#include <QString>

namespace brindlet {

// Values fixed when the application is built: the CMake cache variables named in each comment.
// Their defaults are harmless placeholders; a release build sets the real ones.
struct BuildSettings {
    // The product's display name, "Brindlet".
    static QString productName();
    // The application's identifier in the app store, "id" and digits (BRINDLET_STORE_ID).
    static QString storeId();
    // BRINDLET_WEBSITE_URL, BRINDLET_TWITTER_URL, BRINDLET_TERMS_URL, BRINDLET_PRIVACY_POLICY_URL.
    static QString websiteUrl();
    static QString twitterUrl();
    static QString termsUrl();
    static QString privacyPolicyUrl();
    // The host of the app store's web pages for applications (BRINDLET_APP_STORE_HOST).
    static QString appStoreHost();
    // The address of the update feed (BRINDLET_UPDATE_FEED_URL); empty: this build has none.
    static QString updateFeedUrl();
};

} // namespace brindlet
