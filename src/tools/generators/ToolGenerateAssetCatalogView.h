#pragma once

#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace brindlet {

class AssetCatalogDropArea;
class BusyIndicatorOverlay;
class ToolGenerateAssetCatalogManager;

// The Generate Asset Catalog page: the picture well with the picture's size in points below it,
// and beside it the "AppIcon" tab with the iPhone, iPad and Mac switches over "Generate"
// (Ctrl+Return; disabled without a picture and while a set is being written, when the busy
// indicator shows over the picture). Ctrl+O selects a picture. On a page too narrow for
// the two columns, the tab and "Generate" go below the picture; smaller still, the page scrolls.
class ToolGenerateAssetCatalogView : public QWidget {
    Q_OBJECT
public:
    explicit ToolGenerateAssetCatalogView(ToolGenerateAssetCatalogManager& manager, QWidget* parent = nullptr);

    AssetCatalogDropArea* dropArea() const { return m_dropArea; }
    QLabel* sizeLabel() const { return m_size; }
    QTabWidget* tabs() const { return m_tabs; }
    QCheckBox* iPhoneSwitch() const { return m_iPhone; }
    QCheckBox* iPadSwitch() const { return m_iPad; }
    QCheckBox* macSwitch() const { return m_mac; }
    QPushButton* generateButton() const { return m_generate; }
    const BusyIndicatorOverlay* busyIndicator() const { return m_busy; }
    // Whether the two columns stand side by side (the page is wide enough for them).
    bool isSideBySide() const;

    // The space between the picture's column and the switches' column.
    static constexpr int columnSpacing = 20;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    void arrange();
    // The width the two columns need side by side.
    int rowWidth() const;

    ToolGenerateAssetCatalogManager& m_manager;
    AssetCatalogDropArea* m_dropArea = nullptr;
    QLabel* m_size = nullptr;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_iPhone = nullptr;
    QCheckBox* m_iPad = nullptr;
    QCheckBox* m_mac = nullptr;
    QPushButton* m_generate = nullptr;
    QBoxLayout* m_row = nullptr;
    QBoxLayout* m_right = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
};

} // namespace brindlet
