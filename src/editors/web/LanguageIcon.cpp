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

namespace {

struct ResolvedIcon {
    QString name;
    QIcon icon;
};

// Each icon word is looked up among the files once per process: rows that draw an icon ask for
// it every time they are painted.
ResolvedIcon resolvedIcon(const QString& word)
{
    static QMutex mutex;
    static QHash<QString, ResolvedIcon> resolved;
    const QMutexLocker locker(&mutex);
    const auto found = resolved.constFind(word);
    if (found != resolved.constEnd()) {
        return *found;
    }
    const QString own = QStringLiteral("Language/file_type_") + word;
    QString file = imageFile(own);
    const QString name = file.isEmpty() ? kDefaultImage : own;
    if (file.isEmpty()) {
        file = imageFile(kDefaultImage);
    }
    const ResolvedIcon icon { name, file.isEmpty() ? QIcon() : QIcon(file) };
    resolved.insert(word, icon);
    return icon;
}

} // namespace

QString Language::iconImageName() const
{
    return resolvedIcon(iconWord()).name;
}

QIcon Language::iconImage() const
{
    return resolvedIcon(iconWord()).icon;
}

} // namespace brindlet
