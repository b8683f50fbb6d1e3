#pragma once

#include "editors/web/Language.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brindlet {

// One entry of the editor's resource "languages.json": a JSON array of objects with "name"
// (required) and "extensions" (optional array of strings); other keys are ignored.
struct LanguageInfo {
    QString name;
    std::optional<QStringList> extensions;

    bool operator==(const LanguageInfo&) const = default;

    // The entries of a "languages.json" document, or nothing when it is not such an array.
    static std::optional<QList<LanguageInfo>> decodeList(const QByteArray& json);
    // The entries of the file at `path`; empty when it is missing, unreadable or malformed.
    static QList<LanguageInfo> load(const QString& path);

    // The first extension of the first entry whose lower-cased name equals the language's raw
    // value; "txt" when there is no such entry or it lists no extension.
    static QString fileExtension(Language language, const QList<LanguageInfo>& infos);
};

// The table of the bundled "languages.json", read once per process (safe from any thread).
const QList<LanguageInfo>& languageInfos();

} // namespace brindlet
