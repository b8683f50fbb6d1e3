#pragma once

#include <QElapsedTimer>

namespace brindlet {

// How many times something may be brought back after a renderer crash within a short time, so a
// page that kills its renderer every time it loads is not brought back forever.
class ReloadBudget {
public:
    static constexpr int maximumReloads = 3;
    static constexpr qint64 windowMs = 10000;

    // Whether one more reload is allowed now (and counts it).
    bool spend();

private:
    int m_recent = 0;
    QElapsedTimer m_sinceFirstRecent;
};

} // namespace brindlet
