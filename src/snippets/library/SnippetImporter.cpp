/*
 * Turns files into snippets. importFiles() starts a worker thread that reads and decodes each file
 * through makeItem(), and import() then carries each result back to the importer's own thread,
 * where the view context is changed. Files that give no text are skipped without a report. Nothing
 * is saved here, and the importer deletes itself once the worker has ended.
 */
#include "snippets/library/SnippetImporter.h"

#include "snippets/store/Database.h"
#include "snippets/store/Snippet.h"
#include "snippets/store/SnippetDetail.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

namespace brindlet {

namespace {

// The extension the way file URLs name it: the text after the last "." of the name, none for a
// name without "." or a hidden file's leading one.
QString pathExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Zero is a hidden file's leading dot, so ".profile" has no extension, while "a.tar.gz" gives
    // "gz".
    if (dot <= 0) {
        return {};
    }
    return fileName.mid(dot + 1);
}

QString lastPathComponent(const QString& path)
{
    QString trimmed = path;
    // Trailing slashes go first, so "/a/b/" gives "b" and not an empty name; the size test stops
    // at a lone "/".
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

SnippetImporter::SnippetImporter(Database& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
{
}

SnippetImporter::~SnippetImporter() = default;

QString SnippetImporter::importName(const QString& fileName)
{
    QString name = fileName;
    return name.remove(QLatin1Char('.') + pathExtension(fileName));
}

Language SnippetImporter::importLanguage(const QString& fileName)
{
    // An extension that names no known language, or none at all, falls back to plain text.
    return Language::fromRawValue(pathExtension(fileName)).value_or(Language::text);
}

std::optional<QString> SnippetImporter::readText(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    // A byte-order mark decides; without one the bytes must be UTF-8.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
    // Stateless makes a multi-byte sequence cut off at the end count as an error, rather than
    // being held back for a next call.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A NUL character marks content that is not text, even where the bytes decode without error.
    if (decoder.hasError() || text.contains(QChar(0))) {
        return std::nullopt;
    }
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

std::optional<SnippetImporter::ImportItem> SnippetImporter::makeItem(const QString& path, const SnippetGroup& group)
{
    const QString fileName = lastPathComponent(path);
    std::optional<QString> content = readText(path);
    if (!content) {
        return std::nullopt;
    }
    return ImportItem { importName(fileName), importLanguage(fileName), std::move(*content), group };
}

void SnippetImporter::import(const ImportItem& item)
{
    // Capturing the item by reference works because both ways of running this finish before
    // import() returns.
    auto write = [this, &item] {
        const auto context = m_database.viewContext();
        if (!context) {
            return;
        }
        auto snippet = context->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
        snippet->setTitle(item.name);
        snippet->setLanguage(item.language.rawValue());
        switch (item.group.kind) {
        case SnippetGroup::Kind::folder:
            snippet->setFolder(item.group.folderValue);
            break;
        case SnippetGroup::Kind::tag:
            if (item.group.tagValue) {
                snippet->addTagsObject(item.group.tagValue);
            }
            break;
        case SnippetGroup::Kind::all:
            break;
        }
        auto detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(item.content);
        snippet->setDetail(detail);
    };
    // A blocking queued call to the current thread would deadlock, so the write runs directly
    // there. From the worker it waits for the importer's thread, which therefore has to be running
    // its event loop.
    if (QThread::currentThread() == thread()) {
        write();
    } else {
        QMetaObject::invokeMethod(this, write, Qt::BlockingQueuedConnection);
    }
}

void SnippetImporter::importFiles(const QStringList& paths, const SnippetGroup& group)
{
    // One importer serves one call, since it deletes itself at the end; it must be created with
    // new.
    Q_ASSERT(!m_started);
    m_started = true;
    QThread* worker = QThread::create([this, paths, group] {
        for (const QString& path : paths) {
            if (std::optional<ImportItem> item = makeItem(path, group)) {
                import(*item);
            }
        }
    });
    // Connected before start(), so even an empty list of paths reports its end. With the importer
    // as context this runs on its thread, and wait() lets the worker stop fully before it is
    // deleted.
    connect(worker, &QThread::finished, this, [this, worker] {
        worker->wait();
        worker->deleteLater();
        emit finished();
        deleteLater();
    });
    worker->start();
}

} // namespace brindlet
