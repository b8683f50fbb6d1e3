#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>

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

// A page of the shared off-the-record profile that outlives its renderer. Our pages share one
// renderer process, so when it dies (a crash, the system killing it for memory) every page goes
// blank at once. Each page then says so (rendererLost(), on a later turn) and loads its document
// again (reloadDocument()); its owner hands on what the page last reported and fills the new
// page from its model. A page that does not load again (the default: a page whose content
// depends on scripts the engine injects cannot, as the engine does not always give a reloaded
// page its scripts again) is replaced by its owner with a fresh one.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);

signals:
    // The renderer ended other than normally; a page that reloads itself does so right after.
    void rendererLost();

protected:
    // Loads the page's document again after a crash (its navigation rules must let this load
    // through); nothing by default.
    virtual void reloadDocument() { }

private:
    ReloadBudget m_budget;
};

} // namespace brindlet
