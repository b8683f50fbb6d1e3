#include "library/SnippetImporter.h"

#include "foundation/FutureHelpers.h"
#include "foundation/RegularFile.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>

namespace brindlet {

namespace {

// The extension the way file URLs name it: the text after the last "." of the name, none for a
// name without "." or a hidden file's leading one.
QString pathExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return {};
    }
    return fileName.mid(dot + 1);
}

QString lastPathComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Runs `job` on a new thread, let go of once it is over.
void startOnThreadOfItsOwn(std::function<void()> job)
{
    QThread* worker = QThread::create(std::move(job));
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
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
    return Language::fromRawValue(pathExtension(fileName)).value_or(Language::text);
}

std::optional<QString> SnippetImporter::readText(const QString& path)
{
    // Only a regular file is read: a named pipe, a device or a socket could block the read or
    // never end.
    const std::optional<QByteArray> read = plimsworth::readRegularFile(path, maximumFileSize);
    if (!read) {
        return std::nullopt;
    }
    const QByteArray& bytes = *read;
    // A byte-order mark decides; without one the bytes must be UTF-8.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0))) {
        return std::nullopt;
    }
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

bool SnippetImporter::isTooLarge(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > maximumFileSize;
}

QString SnippetImporter::refusalMessage(const QStringList& fileNames)
{
    if (fileNames.size() == 1) {
        return QStringLiteral("\u201C%1\u201D is larger than 64 MB and was not imported").arg(fileNames.first());
    }
    return QStringLiteral("%1 files are larger than 64 MB and were not imported").arg(fileNames.size());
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
    auto write = [this, &item] {
        const auto context = m_database.loadedViewContext();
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
    if (QThread::currentThread() == thread()) {
        write();
    } else {
        QMetaObject::invokeMethod(this, write, Qt::BlockingQueuedConnection);
    }
}

void SnippetImporter::importFiles(const QStringList& paths, const SnippetGroup& group)
{
    Q_ASSERT(!m_started);
    m_started = true;
    // A thread of its own, not a pool's: every file goes into the library through a call that
    // waits for the main thread (import()), and the main thread waits for the global pool at the
    // end of the application.
    plimsworth::runThenOnLaterTurn(
        startOnThreadOfItsOwn, this,
        [this, paths, group] {
            QStringList refused;
            for (const QString& path : paths) {
                // Nothing one file does may end the import of the others, or the application.
                try {
                    if (isTooLarge(path)) {
                        refused.append(lastPathComponent(path));
                    } else if (std::optional<ImportItem> item = makeItem(path, group)) {
                        import(*item);
                    }
                } catch (const std::exception& failure) {
                    std::fprintf(stderr, "Import of %s failed: %s\n", qPrintable(path), failure.what());
                } catch (...) {
                    std::fprintf(stderr, "Import of %s failed\n", qPrintable(path));
                }
            }
            return refused;
        },
        [this](const QStringList& refused) {
            if (!refused.isEmpty() && report) {
                report(refusalMessage(refused));
            }
            emit finished();
            deleteLater();
        });
}

} // namespace brindlet
