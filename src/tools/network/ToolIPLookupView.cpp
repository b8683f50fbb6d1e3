/*
 * Builds the lookup page once and then keeps it in step with the manager, which holds all the
 * results. A click starts a lookup; the manager's change signal, sent when it starts and when it
 * ends, runs reload(), which copies the whole state into the widgets. Value labels are registered
 * in a map under their row titles while the page is built, and both reload() and value() find them
 * there by the same titles. The map is the exception to the full copy: it is moved only when the
 * place differs from the one last shown.
 */
#include "tools/network/ToolIPLookupView.h"

#include "settings/SectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolPageBar.h"
#include "tools/network/LocationMapView.h"
#include "tools/network/ToolIPLookupManager.h"
#include "ui-kit/PlainText.h"
#include "ui-kit/TextStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace brindlet {

namespace {

// Returns a box without a parent and hands its grid back through `grid`. The second column takes
// the spare width, which leaves the titles at their natural size.
QWidget* rows(QGridLayout*& grid)
{
    auto* box = new QWidget;
    grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    return box;
}

} // namespace

ToolIPLookupView::ToolIPLookupView(ToolIPLookupManager& manager, const QString& mapTiles, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    // The address.
    QLabel* ip = valueLabel(QStringLiteral("IP"));
    // Font and alignment are set after valueLabel(), which has already aligned the label to the
    // right.
    ip->setFont(plimsworth::font(plimsworth::TextStyle::largeTitle));
    ip->setAlignment(Qt::AlignCenter);
    auto* ipSection = new SectionView(QStringLiteral("IP"), std::nullopt, std::nullopt, ip);

    // The details.
    QGridLayout* detailRows = nullptr;
    QWidget* details = rows(detailRows);
    for (const QString& title : { QStringLiteral("City"), QStringLiteral("Region"), QStringLiteral("Country") }) {
        // An empty QGridLayout already counts one row, so City lands in row 1, Region in 2 and
        // Country in 3; row 0 stays empty and takes no space.
        const int row = detailRows->rowCount();
        detailRows->addWidget(new QLabel(title), row, 0);
        detailRows->addWidget(valueLabel(title), row, 1);
    }
    auto* detailsSection = new SectionView(QStringLiteral("Details"), std::nullopt, std::nullopt, details);

    // The location.
    m_map = new LocationMapView(mapTiles);
    m_map->setFixedHeight(300);
    m_map->setAccessibleName(QStringLiteral("Map"));
    QGridLayout* coordinateRows = nullptr;
    QWidget* coordinates = rows(coordinateRows);
    for (const QString& title : { QStringLiteral("Latitude"), QStringLiteral("Longitude") }) {
        const int row = coordinateRows->rowCount();
        coordinateRows->addWidget(new QLabel(title), row, 0);
        coordinateRows->addWidget(valueLabel(title), row, 1);
    }
    auto* location = new QWidget;
    auto* locationColumn = new QVBoxLayout(location);
    locationColumn->setContentsMargins(0, 0, 0, 0);
    locationColumn->addWidget(m_map);
    locationColumn->addWidget(coordinates);
    auto* locationSection = new SectionView(QStringLiteral("Location"), std::nullopt, std::nullopt, location);

    auto* column = View::scrollingColumn(this);
    column->addWidget(ipSection);
    column->addWidget(detailsSection);
    column->addWidget(locationSection);
    column->addStretch(1);

    // The action above the page: "Lookup", or a small progress indicator while one runs.
    m_lookup = ToolPageBar::insertAction(this, QStringLiteral("Lookup"));
    m_lookup->setMinimumHeight(32);
    m_progress = new QProgressBar;
    // An equal minimum and maximum of 0 makes the bar a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 8);
    m_progress->setAccessibleName(QStringLiteral("Looking up"));
    m_progress->hide();
    QWidget* bar = m_lookup->parentWidget();
    // Measured while the button is still shown; once it is hidden the size hint no longer includes
    // it.
    bar->setMinimumHeight(bar->sizeHint().height()); // the page stays put while the button is hidden
    static_cast<QBoxLayout*>(bar->layout())->addWidget(m_progress, 0, Qt::AlignVCenter);

    connect(m_lookup, &QPushButton::clicked, &manager, [&manager] { manager.lookup(); });
    connect(&manager, &ToolIPLookupManager::changed, this, &ToolIPLookupView::reload);
    // Needs every label, the map, the button and the progress bar to exist, so it comes last. It
    // fills the page from whatever the manager already holds, even a lookup in progress.
    reload();
}

QLabel* ToolIPLookupView::valueLabel(const QString& title)
{
    QLabel* label = plimsworth::PlainText::label(QString());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAccessibleName(title);
    // The title is the key as well as the accessible name, so it must be unique on the page: a
    // second label with the same title would replace the first in the map.
    m_values.insert(title, label);
    return label;
}

bool ToolIPLookupView::showsProgress() const
{
    // Asks for the hidden flag rather than isVisible(), which would be false whenever the page
    // itself is not on screen.
    return !m_progress->isHidden();
}

QString ToolIPLookupView::value(const QString& title) const
{
    const QLabel* label = m_values.value(title);
    return label ? label->text() : QString();
}

void ToolIPLookupView::reload()
{
    const bool busy = m_manager.isChecking();
    // Must be checked before the button is hidden, since hiding a widget takes its focus away.
    if (busy && m_lookup->hasFocus()) {
        m_focusBack = true; // the button hides while busy; the focus comes back to it after
    }
    m_lookup->setHidden(busy);
    m_progress->setHidden(!busy);
    // The exchange clears the flag as it reads it, so focus is given back once per lookup and
    // later reloads don't pull it from another widget.
    if (!busy && std::exchange(m_focusBack, false)) {
        m_lookup->setFocus();
    }
    const ToolIPLookupManager::IpGeo& geo = m_manager.ipGeo();
    const bool hasResult = m_manager.hasResult();
    // The titles here must match those given to valueLabel(); an unknown one yields a null label,
    // which is dereferenced without a check.
    m_values.value(QStringLiteral("IP"))->setText(geo.ip);
    m_values.value(QStringLiteral("City"))->setText(geo.city);
    m_values.value(QStringLiteral("Region"))->setText(geo.region);
    m_values.value(QStringLiteral("Country"))->setText(geo.country_name);
    m_values.value(QStringLiteral("Latitude"))->setText(ToolIPLookupManager::coordinateText(geo.latitude, hasResult));
    m_values.value(QStringLiteral("Longitude"))->setText(ToolIPLookupManager::coordinateText(geo.longitude, hasResult));
    // The map is centred by each new result only, so the user's panning stays until then.
    if (m_shown != geo) {
        m_shown = geo;
        m_map->showRegion(geo.latitude, geo.longitude, span, span);
    }
}

} // namespace brindlet
