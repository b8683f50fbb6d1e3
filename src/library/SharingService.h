#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace brindlet {

// One way to hand a text to somewhere else, as the share menu offers it. The desktop has no
// registry of sharing services, so the list is fixed: "Copy" (the clipboard), "Save to File…"
// (a save panel), "Email" (a mailto: address with the text as body, opened by the desktop's
// mail handler) and "Open in Text Editor" (a private temporary file opened by the desktop's
// handler for text files).
class SharingService {
public:
    enum class Kind { copy, saveToFile, email, openInTextEditor };

    explicit SharingService(Kind kind)
        : m_kind(kind)
    {
    }

    // The services, in menu order; built once per process.
    static const QList<SharingService>& all();

    Kind kind() const { return m_kind; }
    QString title() const;
    // The symbol name shown beside the title.
    QString symbol() const;
    // Hands `text` to the service; "Save to File…" offers `fileName` in its panel. Returns false
    // when the desktop refused to open the address or the temporary file could not be written.
    bool perform(const QString& text, const QString& fileName = untitledFileName()) const;
    // The name "Save to File…" offers for a text of no snippet: "Untitled.txt".
    static QString untitledFileName() { return QStringLiteral("Untitled.txt"); }

    // "mailto:?body=" and the text, percent-encoded.
    static QUrl mailtoUrl(const QString& text);
    // Writes `text` (UTF-8) to a new file in the temporary folder, readable only by the user,
    // and returns its path; empty on failure. The file stays for the editor that opens it.
    static QString writeTemporaryFile(const QString& text);

    // How addresses and files are opened (the desktop's handler); tests replace it.
    static std::function<bool(const QUrl&)> openUrl;

private:
    Kind m_kind;
};

} // namespace brindlet
