#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;

namespace plimsworth {

class CachedAsyncImage;
class ImageCache;

// One record of the maker's catalogue of apps.
struct TallowmereApp {
    QString name; // a short lower-case identifier word
    QString title; // the app's name and a tagline, joined by " - "
    QString subtitle; // a one-line description
    QString link; // the app's store page
    QString iconUrl; // the app's icon

    const QString& id() const { return link; }
    // `link` as an address; absent when it does not parse, which makes its row inert.
    std::optional<QUrl> linkUrl() const;
    std::optional<QUrl> iconAddress() const;

    // The catalogue, 18 records in display order, built on first use.
    static const QList<TallowmereApp>& all();

    bool operator==(const TallowmereApp&) const = default;
};

// The page "More Apps": a list with one row per catalogue record (icon, title, subtitle). A
// click anywhere on a row, or Return on the current row, opens the row's link.
class MoreAppsView final : public QWidget {
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl&)>;
    class AppCell;

    // `openURL` opens an address (the desktop's handler by default); icons come from `cache`.
    explicit MoreAppsView(QWidget* parent = nullptr);
    MoreAppsView(OpenURL openURL, ImageCache& cache, QWidget* parent = nullptr);

    static QString navigationTitle() { return tr("More Apps"); }
    QListWidget* list() const { return m_list; }
    AppCell* cell(int row) const;

private:
    QListWidget* m_list;
};

// One row: the app's icon (50 x 50, rounded, gray until it has loaded), title and subtitle.
class MoreAppsView::AppCell final : public QWidget {
    Q_OBJECT
public:
    AppCell(TallowmereApp app, OpenURL openURL, ImageCache& cache, QWidget* parent = nullptr);

    const TallowmereApp& app() const { return m_app; }
    CachedAsyncImage* icon() const { return m_icon; }
    // Opens the link; nothing when it does not parse.
    void open();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TallowmereApp m_app;
    OpenURL m_openURL;
    CachedAsyncImage* m_icon;
    bool m_pressed = false;
};

} // namespace plimsworth
