/*
 * Maps each kind of service to a title, a symbol and an action. perform() finishes copying itself
 * and passes saving on to a panel, while email and the text editor each become a URL given to the
 * replaceable openUrl hook, whose answer is returned.
 */
#include "library/SharingService.h"

#include "library/SaveAsService.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/desktop/Pasteboard.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>

namespace brindlet {

using namespace plimsworth::symbol_literals;

std::function<bool(const QUrl&)> SharingService::openUrl
    = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

const QList<SharingService>& SharingService::all()
{
    static const QList<SharingService> services {
        SharingService(Kind::copy),
        SharingService(Kind::saveToFile),
        SharingService(Kind::email),
        SharingService(Kind::openInTextEditor),
    };
    return services;
}

QString SharingService::title() const
{
    switch (m_kind) {
    case Kind::copy:
        return QStringLiteral("Copy");
    case Kind::saveToFile:
        return QStringLiteral("Save to File…");
    case Kind::email:
        return QStringLiteral("Email");
    case Kind::openInTextEditor:
        return QStringLiteral("Open in Text Editor");
    }
    return {};
}

QString SharingService::symbol() const
{
    switch (m_kind) {
    case Kind::copy:
        return "doc.on.doc"_sym;
    case Kind::saveToFile:
        return "square.and.arrow.down"_sym;
    case Kind::email:
        return "envelope"_sym;
    case Kind::openInTextEditor:
        return "doc.text"_sym;
    }
    return {};
}

bool SharingService::perform(const QString& text, const QString& fileName) const
{
    switch (m_kind) {
    case Kind::copy: {
        plimsworth::Pasteboard pasteboard = plimsworth::Pasteboard::general();
        pasteboard.clearContents();
        pasteboard.write(text);
        return true;
    }
    case Kind::saveToFile:
        // The panel's outcome is not looked at, so true means only that it was asked for.
        SaveAsService::shared().showSavePanel(fileName, text);
        return true;
    case Kind::email:
        return openUrl(mailtoUrl(text));
    case Kind::openInTextEditor: {
        const QString path = writeTemporaryFile(text);
        // An empty path marks a failed write, and openUrl is then not called.
        return !path.isEmpty() && openUrl(QUrl::fromLocalFile(path));
    }
    }
    return false;
}

QUrl SharingService::mailtoUrl(const QString& text)
{
    // Encoding keeps the text inside the body field: "a&b" becomes "mailto:?body=a%26b".
    // fromEncoded() takes the percent signs as they are.
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:?body=") + QUrl::toPercentEncoding(text));
}

QString SharingService::writeTemporaryFile(const QString& text)
{
    // The X's are replaced by a unique part on opening, and the suffix stays last.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("Brindlet-XXXXXX.txt")));
    // The file must outlive this object, so the failure branch below has to remove it by hand.
    file.setAutoRemove(false);
    if (!file.open()) {
        return {};
    }
    const QByteArray bytes = text.toUtf8();
    // Flushing here brings out an error in writing buffered bytes while it can still be reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return file.fileName();
}

} // namespace brindlet
