#pragma once

#include "tools/diff/MonacoDiffPage.h"
#include "ui-kit/Binding.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

namespace brindlet {

class WebSurface;

// The visual diff: a web view showing the page MonacoDiffPage builds from the bound texts and
// style, in the theme of the current appearance. Each update builds the page anew and loads it
// as a fresh document (served from memory by the "brindlet-monaco" scheme together with
// Monaco's files); nothing comes back from the page. Without a template (or without the web
// engine) the view stays as it was (blank the first time).
//
// The page holds both texts, escaped: for texts of megabytes, writing it takes longer than the
// window may wait, so it is written off the main thread, one page at a time, from the values of
// the moment of the update, and the newest page is loaded once it is ready (an update overtaken
// before its turn is never built). A view going away never waits for a page being written: the
// job holds copies of all it works on, finishes on its own and its page is dropped.
//
// From an update until the page has Monaco's diff of its texts (the page says so when Monaco has
// computed it, on a worker of the page's own), the view is computing: its owner shows that the
// diff is on its way.
class MonacoDiffView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* resourceScheme = "brindlet-monaco";

    MonacoDiffView(plimsworth::Binding<QString> text1, plimsworth::Binding<QString> text2,
        plimsworth::Binding<Monaco::DiffStyle> style, QWidget* parent = nullptr);
    ~MonacoDiffView() override;

    // Builds the page from the current values and loads it (once built on the worker). The view
    // does so when made, and when the appearance changes; the owner calls it when the style
    // changes.
    void update();

    QWidget* webView() const { return m_webView; }
    // The surface whose page shows the last document loaded (a new page for every update; null
    // without the web engine).
    WebSurface* surface() const { return m_surface; }

    // Whether the newest update's diff is still to be shown: its page being written or loaded, or
    // Monaco computing the diff.
    bool isComputing() const { return m_computing; }

    // The name of the message the page posts once Monaco has shown the diff of its texts.
    static constexpr const char* diffShownMessage = "brindletDiffShown";

signals:
    // The last page loaded (ok) or failed to.
    void loadFinished(bool ok);
    void computingChanged(bool computing);

private:
    void setComputing(bool computing);

    plimsworth::Binding<QString> m_text1;
    plimsworth::Binding<QString> m_text2;
    plimsworth::Binding<Monaco::DiffStyle> m_style;
    QString m_documentName;
    QWidget* m_webView = nullptr;
    WebSurface* m_surface = nullptr;
    // The newest update, read by the page writer to skip overtaken ones.
    std::shared_ptr<std::atomic<std::uint64_t>> m_newestPage = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The update whose page the surface shows (0: none yet).
    std::uint64_t m_loadedPage = 0;
    bool m_computing = false;
};

} // namespace brindlet
