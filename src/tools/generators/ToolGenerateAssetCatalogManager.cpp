#include "tools/generators/ToolGenerateAssetCatalogManager.h"

#include "foundation/FutureHelpers.h"
#include "tools/generators/DropService.h"
#include "tools/generators/IconSetSavePanel.h"

#include <QFileDialog>
#include <QImageReader>
#include <QMimeDatabase>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace brindlet {

namespace {

std::optional<QString> standardOpenPanel(QWidget* window)
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
        patterns += database.mimeTypeForName(QString::fromLatin1(type)).globPatterns();
    }
    patterns.removeDuplicates();
    const QString path = QFileDialog::getOpenFileName(window, QStringLiteral("Select image"), QString(),
        QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

ToolGenerateAssetCatalogManager& ToolGenerateAssetCatalogManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static ToolGenerateAssetCatalogManager* const instance = new ToolGenerateAssetCatalogManager;
    return *instance;
}

ToolGenerateAssetCatalogManager::ToolGenerateAssetCatalogManager() = default;

void ToolGenerateAssetCatalogManager::setImage(const QImage& image)
{
    if (m_image.isNull() && image.isNull()) {
        return;
    }
    m_image = image;
    emit imageChanged();
}

void ToolGenerateAssetCatalogManager::setOptions(const AssetCatalogGenerator::Options& options)
{
    if (m_options == options) {
        return;
    }
    m_options = options;
    emit optionsChanged();
}

QFuture<void> ToolGenerateAssetCatalogManager::selectImage(QWidget* window)
{
    const std::optional<QString> path = m_openPanel ? m_openPanel(window) : standardOpenPanel(window);
    if (!path) {
        return QtFuture::makeReadyFuture();
    }
    // Read off the main thread: a large picture or a slow disk never holds the window.
    return plimsworth::thenOnLaterTurn(
        QtConcurrent::run(&DropService::readImage, *path), this, [this](const QImage& image) { setImage(image); });
}

void ToolGenerateAssetCatalogManager::setSaving(bool saving)
{
    if (saving == m_saving) {
        return;
    }
    m_saving = saving;
    emit savingChanged(saving);
}

QFuture<void> ToolGenerateAssetCatalogManager::save(QWidget* window)
{
    if (m_saving) {
        return QtFuture::makeReadyFuture();
    }
    const QString proposed = QStringLiteral("AppIcon.appiconset");
    const std::optional<QString> path
        = m_savePanel ? m_savePanel(window, proposed) : IconSetSavePanel::choose(window, proposed);
    if (!path || path->isEmpty() || m_image.isNull()) {
        return QtFuture::makeReadyFuture();
    }
    setSaving(true);
    // The global pool: the application waits for it before it exits, so a set being written is
    // finished, not cut off. The answer comes back on a later turn of the main queue, even when
    // the write fails at once.
    return plimsworth::runThenOnLaterTurn(
        QThreadPool::globalInstance(), this,
        [image = m_image, options = m_options, folder = *path] {
            return AssetCatalogGenerator::write(image, options, folder);
        },
        [this](bool written) {
            setSaving(false);
            if (!written) {
                AssetCatalogGenerator::shared().showFailure();
            }
        });
}

} // namespace brindlet
