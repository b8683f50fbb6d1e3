#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace brindlet {

class AssetCatalogDropArea;
class ToolGenerateAssetCatalogManager;

// The Generate Asset Catalog page: the picture well with the picture's size in points below it,
// and beside it the "AppIcon" tab with the iPhone, iPad and Mac switches over "Generate"
// (Ctrl+Return; disabled without a picture). Ctrl+O selects a picture.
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

private:
    void reload();

    ToolGenerateAssetCatalogManager& m_manager;
    AssetCatalogDropArea* m_dropArea = nullptr;
    QLabel* m_size = nullptr;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_iPhone = nullptr;
    QCheckBox* m_iPad = nullptr;
    QCheckBox* m_mac = nullptr;
    QPushButton* m_generate = nullptr;
};

} // namespace brindlet
