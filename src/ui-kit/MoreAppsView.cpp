/*
 * Lists a fixed catalogue of apps, one row each with icon, title and subtitle, and opens an app's
 * link when its row is clicked or activated. The view makes one AppCell per catalogue entry and
 * sets it as the widget of a list item. A mouse click is handled inside the cell, while keyboard
 * activation comes through the list's signal; both end in AppCell::open, which calls the OpenURL
 * callback given at construction. Icons load through the image cache passed to each cell, with a
 * gray square as their placeholder.
 */
#include "ui-kit/MoreAppsView.h"

#include "foundation/image/ImageCache.h"
#include "ui-kit/CachedAsyncImage.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/ViewModifiers.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace plimsworth {

namespace {

// Used both for scaling the picture and for the fixed size of its frame, so the two must stay
// equal.
constexpr int iconSide = 50;

// Empty or malformed text gives no value, so callers need only one test for a usable address.
// Strict mode refuses bad characters where the default mode would repair them.
std::optional<QUrl> parsed(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid()) {
        return std::nullopt;
    }
    return url;
}

// The name goes into both addresses as it stands, without escaping, so it must be plain ASCII that
// is valid in a URL path. Title and subtitle are read as UTF-8 and may hold other characters.
TallowmereApp record(const char* name, const char* title, const char* subtitle)
{
    const QString word = QString::fromLatin1(name);
    return TallowmereApp { word, QString::fromUtf8(title), QString::fromUtf8(subtitle),
        QStringLiteral("https://apps.example.com/%1").arg(word),
        QStringLiteral("https://apps.example.com/%1/icon.png").arg(word) };
}

// The system gray behind an icon that has not loaded.
class GrayPlaceholder final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Color::systemGray().toQColor());
    }
};

} // namespace

std::optional<QUrl> TallowmereApp::linkUrl() const
{
    return parsed(link);
}

std::optional<QUrl> TallowmereApp::iconAddress() const
{
    return parsed(iconUrl);
}

const QList<TallowmereApp>& TallowmereApp::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the rows.
    static const QList<TallowmereApp> catalogue {
        record("tally", "Tally - Count anything", "Counters for habits, stock and laps"),
        record("ledger", "Ledger - Pocket budget", "Track spending by category, offline"),
        record("drift", "Drift - Focus timer", "Work in calm intervals with gentle breaks"),
        record("quill", "Quill - Plain notes", "Fast notes in plain text, searchable"),
        record("harbor", "Harbor - File shelf", "Keep files you need today within reach"),
        record("pinwheel", "Pinwheel - Colour picker", "Pick, name and export colours"),
        record("beacon", "Beacon - Uptime watch", "Know when your sites go down"),
        record("lumen", "Lumen - Screen ruler", "Measure anything on screen in pixels"),
        record("sprout", "Sprout - Plant diary", "Watering reminders and growth notes"),
        record("cadence", "Cadence - Metronome", "A precise metronome with accents"),
        record("atlas", "Atlas - Time zones", "World clocks for distributed teams"),
        record("parcel", "Parcel - Delivery log", "Follow your deliveries in one list"),
        record("keel", "Keel - Disk space", "See what fills your disk at a glance"),
        record("marble", "Marble - Screenshot tidy", "Rename and sort screenshots as they land"),
        record("thimble", "Thimble - Clipboard history", "Everything you copied, one shortcut away"),
        record("orbit", "Orbit - Launcher", "Open apps and files by typing"),
        record("fathom", "Fathom - Unit converter", "Lengths, weights and rates, converted as you type"),
        record("juniper", "Juniper - Reading list", "Save articles and read them later, offline"),
    };
    return catalogue;
}

// AppCell ------------------------------------------------------------------------------------

MoreAppsView::AppCell::AppCell(TallowmereApp app, OpenURL openURL, ImageCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_app(std::move(app))
    , m_openURL(std::move(openURL))
    , m_icon(new CachedAsyncImage(
          m_app.iconAddress(),
          [](const QImage& image) {
              auto* label = new QLabel;
              label->setAlignment(Qt::AlignCenter);
              // The aspect ratio is kept, so a picture of 200 by 100 becomes 50 by 25 and the
              // label's alignment centres it in the square.
              label->setPixmap(
                  QPixmap::fromImage(image.scaled(iconSide, iconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
              return label;
          },
          [] { return new GrayPlaceholder; }, cache, this))
{
    // The hand shows only where open() would find a link, as both ask linkUrl().
    setCursor(m_app.linkUrl() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_icon->setFixedSize(iconSide, iconSide);
    continuousCornerRadius(m_icon, 12);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new TextLabel(m_app.title, this);
    auto* subtitle = new TextLabel(m_app.subtitle, this);
    subtitle->setTextStyle(TextStyle::footnote);
    subtitle->setColor(Color::secondaryLabel());
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 0);
    // Takes up the spare width, so the texts stay beside the icon however wide the row is.
    row->addStretch(1);
    for (QWidget* child :
        { static_cast<QWidget*>(m_icon), static_cast<QWidget*>(title), static_cast<QWidget*>(subtitle) }) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole row is one target
    }
}

// Without a valid link or with an empty callback this does nothing, so callers need not check
// first.
void MoreAppsView::AppCell::open()
{
    if (const std::optional<QUrl> url = m_app.linkUrl(); url && m_openURL) {
        m_openURL(*url);
    }
}

void MoreAppsView::AppCell::mousePressEvent(QMouseEvent* event)
{
    // Assigned for every button, so a press of another button while the left one is held cancels
    // the tap. Accepting the event keeps it from the list underneath, which would otherwise handle
    // the same click too.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MoreAppsView::AppCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the cell that took the press, even when the pointer has left it. The
    // rectangle test therefore lets the user cancel by dragging out: a release at y = -5 opens
    // nothing.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped) {
        open();
    }
}

// Qt sends press, release, double click, release. With the flag cleared here, the second release
// fails the tap test and the link is not opened twice.
void MoreAppsView::AppCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair has opened the link already.
    m_pressed = false;
    event->accept();
}

// MoreAppsView -------------------------------------------------------------------------------

MoreAppsView::MoreAppsView(QWidget* parent)
    : MoreAppsView([](const QUrl& url) { QDesktopServices::openUrl(url); }, ImageCache::shared(), parent)
{
}

// The callback and the cache come from outside, so the view can run without the desktop's browser
// or the shared cache. Each cell gets its own copy of the callback.
MoreAppsView::MoreAppsView(OpenURL openURL, ImageCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(navigationTitle());
    auto* column = new QVBoxLayout(this);
    auto* heading = new TextLabel(navigationTitle(), this);
    heading->setTextStyle(TextStyle::title2);
    column->addWidget(heading);
    column->addWidget(m_list, 1);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    accentSelectionList(m_list);
    for (const TallowmereApp& app : TallowmereApp::all()) {
        auto* item = new QListWidgetItem(m_list);
        // Set as accessible text rather than display text, so a screen reader can name the row
        // while the list paints no text of its own behind the cell.
        item->setData(Qt::AccessibleTextRole, app.title);
        auto* cell = new AppCell(app, openURL, cache);
        // The list sizes its rows from the item and not from the widget set on it, so the cell's
        // hint has to be copied over.
        item->setSizeHint(cell->sizeHint());
        // The list takes ownership of the cell here, which is why it was made without a parent.
        m_list->setItemWidget(item, cell);
    }
    // Return (or a double click on the list's own area) opens the current row.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (auto* cell = qobject_cast<AppCell*>(m_list->itemWidget(item))) {
            cell->open();
        }
    });
    // Gives the keyboard a starting row, so Return works before anything has been selected.
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
    }
}

MoreAppsView::AppCell* MoreAppsView::cell(int row) const
{
    // A row outside the list has no item, and the result is then nullptr.
    return qobject_cast<AppCell*>(m_list->itemWidget(m_list->item(row)));
}

} // namespace plimsworth
