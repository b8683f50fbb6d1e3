#pragma once

#include "tools/generators/AssetCatalogGenerator.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace brindlet {

// The Generate Asset Catalog tool's model: the chosen picture (null for none) and the idioms
// to write (iPhone on, iPad and Mac off at first). One shared instance, made on first use and
// kept while the process runs; nothing is stored.
class ToolGenerateAssetCatalogManager final : public QObject {
    Q_OBJECT
public:
    static ToolGenerateAssetCatalogManager& shared();

    ToolGenerateAssetCatalogManager();

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    const AssetCatalogGenerator::Options& options() const { return m_options; }
    void setOptions(const AssetCatalogGenerator::Options& options);

    // Asks for a picture in an open dialog over `window` (images only). A file that cannot be
    // read leaves no picture; cancelling changes nothing. The file is read off the main thread
    // (DropService::readImage); the future finishes once the picture is set.
    QFuture<void> selectImage(QWidget* window = nullptr);
    // Asks where to write the icon set (proposing "AppIcon.appiconset") and writes it there with
    // the current options. Nothing happens without a picture, when the dialog is cancelled or
    // while an earlier set is still being written. The set is scaled, encoded, written and synced
    // on a worker thread, so a large picture never holds the window; meanwhile the manager is
    // saving. Success is silent; a failure shows the generator's alert. The future finishes on
    // the main thread once the set is written or has failed.
    QFuture<void> save(QWidget* window = nullptr);
    // From the start of a save until every file is written or the save has failed.
    bool isSaving() const { return m_saving; }

    // The dialogs: given the window (and the proposed name), the chosen path or nothing. Tests
    // replace them; an empty function restores the standard dialog.
    using OpenPanel = std::function<std::optional<QString>(QWidget* window)>;
    using SavePanel = std::function<std::optional<QString>(QWidget* window, const QString& proposedName)>;
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    void setSavePanel(SavePanel panel) { m_savePanel = std::move(panel); }

signals:
    void imageChanged();
    void optionsChanged();
    void savingChanged(bool saving);

private:
    void setSaving(bool saving);

    QImage m_image;
    AssetCatalogGenerator::Options m_options { true, false, false };
    bool m_saving = false;
    OpenPanel m_openPanel;
    SavePanel m_savePanel;
};

} // namespace brindlet
