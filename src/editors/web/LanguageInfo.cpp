/*
 * Reads the list of language names and file extensions from JSON and finds the extension for a
 * language in it. languageInfos() loads the bundled file through load() and decodeList() and keeps
 * the result, which Language::fileExtension() then passes back to the search here.
 */
#include "editors/web/LanguageInfo.h"

#include "editors/web/EditorResources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brindlet {

std::optional<QList<LanguageInfo>> LanguageInfo::decodeList(const QByteArray& json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    QList<LanguageInfo> result;
    for (const QJsonValue& item : document.array()) {
        // One malformed entry rejects the whole document, so callers get either the full list or
        // nothing, never a part of it.
        if (!item.isObject()) {
            return std::nullopt;
        }
        const QJsonObject object = item.toObject();
        const QJsonValue name = object.value(QLatin1String("name"));
        if (!name.isString()) {
            return std::nullopt;
        }
        LanguageInfo info { name.toString(), std::nullopt };
        const QJsonValue extensions = object.value(QLatin1String("extensions"));
        if (extensions.isArray()) {
            QStringList list;
            for (const QJsonValue& extension : extensions.toArray()) {
                if (!extension.isString()) {
                    return std::nullopt;
                }
                list.append(extension.toString());
            }
            // An empty array is kept as an empty list, while a missing or null key leaves
            // std::nullopt; fileExtension() answers "txt" for both.
            info.extensions = list;
        } else if (!extensions.isUndefined() && !extensions.isNull()) {
            return std::nullopt;
        }
        result.append(info);
    }
    return result;
}

QList<LanguageInfo> LanguageInfo::load(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decodeList(file.readAll()).value_or(QList<LanguageInfo>());
}

QString LanguageInfo::fileExtension(Language language, const QList<LanguageInfo>& infos)
{
    const QString rawValue = language.rawValue();
    for (const LanguageInfo& info : infos) {
        // Only the entry's name is lower-cased, so "Swift" matches "swift", but "Plain Text"
        // becomes "plain text" and does not match "plain_text".
        if (info.name.toLower() != rawValue) {
            continue;
        }
        if (info.extensions && !info.extensions->isEmpty()) {
            return info.extensions->first();
        }
        // The first entry with the name decides: a later one of the same name is not tried, even
        // if this one lists no extension.
        break;
    }
    return QStringLiteral("txt");
}

const QList<LanguageInfo>& languageInfos()
{
    // A function-local static is initialised once, even when first reached from two threads.
    static const QList<LanguageInfo> table = LanguageInfo::load(EditorResources::languagesPath());
    return table;
}

} // namespace brindlet
