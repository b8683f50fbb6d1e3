// The language icons: named images "Language/file_type_<word>" and "Language/default_file",
// kept as SVG files in the resources' images folder.
#include "editors/web/EditorResources.h"
#include "editors/web/Language.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMutex>

namespace brindlet {

namespace {

const QString kDefaultImage = QStringLiteral("Language/default_file");

QString imageFile(const QString& imageName)
{
    const QString folder = EditorResources::iconFolder();
    if (folder.isEmpty()) {
        return {};
    }
    // The folder is "…/images/Language"; image names start with "Language/".
    const QString file = folder + imageName.mid(imageName.indexOf(QLatin1Char('/'))) + QStringLiteral(".svg");
    return QFileInfo::exists(file) ? file : QString();
}

} // namespace

QString Language::iconImageName() const
{
    const QString name = QStringLiteral("Language/file_type_") + iconWord();
    return imageFile(name).isEmpty() ? kDefaultImage : name;
}

QIcon Language::iconImage() const
{
    static QMutex mutex;
    static QHash<QString, QIcon> cache;
    const QString name = iconImageName();
    const QMutexLocker locker(&mutex);
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) {
        return *found;
    }
    const QString file = imageFile(name);
    const QIcon icon = file.isEmpty() ? QIcon() : QIcon(file);
    cache.insert(name, icon);
    return icon;
}

} // namespace brindlet
