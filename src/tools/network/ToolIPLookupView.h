#pragma once

#include "tools/network/ToolIPLookupManager.h"

#include <QMap>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QProgressBar;

namespace brindlet {

class LocationMapView;

// The IP Lookup tool's page: the "Lookup" button in the page bar (Ctrl+Return; a small
// progress indicator while a lookup runs), the address, its "Details" (city, region, country)
// and its "Location" (a map of 0.2 degrees around it, latitude and longitude). Every text on it
// can be selected and copied.
class ToolIPLookupView : public QWidget {
    Q_OBJECT
public:
    static constexpr double span = 0.2;

    ToolIPLookupView(ToolIPLookupManager& manager, const QString& mapTiles, QWidget* parent = nullptr);

    QPushButton* lookupButton() const { return m_lookup; }
    bool showsProgress() const;
    // The value shown on the row titled `title` ("IP", "City", "Latitude"...).
    QString value(const QString& title) const;

private:
    QLabel* valueLabel(const QString& title);
    void reload();

    ToolIPLookupManager& m_manager;
    QPushButton* m_lookup = nullptr;
    QProgressBar* m_progress = nullptr;
    LocationMapView* m_map = nullptr;
    QMap<QString, QLabel*> m_values;
    std::optional<ToolIPLookupManager::IpGeo> m_shown;
    bool m_focusBack = false;
};

} // namespace brindlet
