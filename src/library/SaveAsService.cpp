/*
 * Exports one snippet as a text file. The text and a suggested name are built at once by static
 * functions, then the save panel opens on a later turn of the main queue, and the file is written
 * only if a path comes back. The dialog and the alert are replaceable functions: an unset
 * choosePath acts as a cancel, and an unset showAlert leaves just the printed message.
 */
#include "library/SaveAsService.h"

#include "editors/web/Language.h"
#include "foundation/Scheduler.h"
#include "foundation/objects/ObjectValue.h"
#include "store/Folder.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"
#include "ui-kit/desktop/Alert.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace brindlet {

namespace {

// Only a missing title becomes "Untitled"; an empty one is kept as it is.
QString headerTitle(const Snippet& snippet)
{
    return snippet.title().value_or(QStringLiteral("Untitled"));
}

QString chooseWithDialog(const QString& name)
{
    QFileDialog dialog(nullptr, QStringLiteral("Save Snippet"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

void alertWithMessageBox(const QString& message)
{
    plimsworth::Alert::show(message, plimsworth::AlertStyle::critical);
}

} // namespace

SaveAsService& SaveAsService::shared()
{
    // Created on first use and never deleted, so the `this` captured by a queued panel stays valid
    // for the shared service.
    static SaveAsService* service = new SaveAsService;
    return *service;
}

SaveAsService::SaveAsService()
    : choosePath(chooseWithDialog)
    , showAlert(alertWithMessageBox)
{
}

QString SaveAsService::exportText(const Snippet& snippet)
{
    QStringList header;
    header << QStringLiteral("title: ") + headerTitle(snippet);
    // The date line is written even without a creation date, with nothing after the label, whereas
    // a missing folder or an empty tag list drops its line. Times are converted to UTC: 10:30 at
    // +02:00 becomes 08:30:00 +0000.
    QString date;
    if (const std::optional<QDateTime> createdAt = snippet.createdAt()) {
        date = createdAt->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    }
    header << QStringLiteral("date: ") + date;
    if (const ObjectRef<Folder> folder = snippet.folder()) {
        if (const std::optional<QString> name = folder->name()) {
            header << QStringLiteral("folder: ") + *name;
        }
    }
    const QList<ObjectRef<Tag>> tags = snippet.tags();
    if (!tags.isEmpty()) {
        QStringList names;
        for (const ObjectRef<Tag>& tag : tags) {
            if (const std::optional<QString> name = tag->name()) {
                names << *name;
            }
        }
        // Names are compared in composed form, so an "é" stored as one character equals an "e"
        // with a combining accent, and the stable sort keeps such equals in their incoming order.
        // The names themselves are written as stored.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return plimsworth::compareByScalars(
                       a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C))
                < 0;
        });
        header << QStringLiteral("tags: ") + names.join(QLatin1Char(','));
    }
    // A snippet without detail or text still exports its header, followed by an empty body.
    QString body;
    if (const ObjectRef<SnippetDetail> detail = snippet.detail()) {
        body = detail->text().value_or(QString());
    }
    return QStringLiteral("/*\n---\n") + header.join(QLatin1Char('\n')) + QStringLiteral("\n---\n*/\n\n") + body;
}

QString SaveAsService::suggestedName(const Snippet& snippet)
{
    const std::optional<QString> raw = snippet.language();
    // A missing language and an unknown one both fall back to plain text.
    const Language language = (raw ? Language::fromRawValue(*raw) : std::nullopt).value_or(Language::text);
    QString extension = language.fileExtension();
    // fileName() adds the dot itself, so ".md" is reduced to "md" here; otherwise the name would
    // end in "..md".
    while (extension.startsWith(QLatin1Char('.'))) {
        extension.remove(0, 1);
    }
    return fileName(headerTitle(snippet), extension);
}

// The limit counts UTF-8 bytes and includes the suffix, which is not cut. With the extension "md"
// the suffix takes 3 bytes, leaving 252 for the title: 252 ASCII letters, or 84 characters of
// three bytes each.
QString SaveAsService::fileName(const QString& title, const QString& extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    QString name;
    for (const QChar character : title) {
        // No folder separators and nothing invisible (line breaks, tabs, NUL) in a file name.
        const bool unsafe = character == QLatin1Char('/') || character.category() == QChar::Other_Control;
        name += unsafe ? QLatin1Char('-') : character;
    }
    // Within the longest name a Linux file system takes, cut between whole characters.
    while (!name.isEmpty() && (name + suffix).toUtf8().size() > maxFileNameBytes) {
        // A character outside the basic plane takes two QChars, so a low surrogate at the end goes
        // together with its partner; half a pair has no valid UTF-8 form.
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return name + suffix;
}

bool SaveAsService::write(const QString& text, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // The target is replaced only in commit(), so after a short write or a failed commit an
    // existing file keeps its old content. The error text is copied out before the writing is
    // cancelled.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        file.cancelWriting();
        return false;
    }
    return true;
}

void SaveAsService::exportSnippet(const Snippet& snippet)
{
    // Both strings are taken from the snippet now. The queued panel carries only these copies, so
    // edits made while the user picks a file do not reach the export.
    showSavePanel(suggestedName(snippet), exportText(snippet));
}

void SaveAsService::showSavePanel(const QString& name, const QString& text)
{
    // The panel opens on a later turn of the main queue: the caller's action returns first.
    plimsworth::runOnMainQueue([this, name, text] { saveWithPanel(name, text); });
}

void SaveAsService::saveWithPanel(const QString& name, const QString& text)
{
    const QString path = choosePath ? choosePath(name) : QString();
    if (path.isEmpty()) {
        return;
    }
    QString error;
    if (!write(text, path, &error)) {
        // The detailed reason goes to standard output, as the alert gives only a general message.
        // Flushing makes it appear before an alert that may wait for the user.
        std::fprintf(stdout, "Failed to save the snippet: %s\n", qPrintable(error));
        std::fflush(stdout);
        if (showAlert) {
            showAlert(QStringLiteral("Something went wrong"));
        }
    }
}

} // namespace brindlet
