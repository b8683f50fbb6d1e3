#pragma once

class QWebEngineProfile;

namespace brindlet {

// The one off-the-record profile that every web view of the application shares.
class WebProfile {
public:
    static QWebEngineProfile* shared();
};

} // namespace brindlet
