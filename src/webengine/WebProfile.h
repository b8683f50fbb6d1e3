#pragma once

class QWebEngineProfile;

namespace brindlet {

// The one off-the-record profile that every web view of the application shares. Make it (or
// any web view) only after the application object; pages of one site share one renderer.
class WebProfile {
public:
    static QWebEngineProfile* shared();
};

} // namespace brindlet
