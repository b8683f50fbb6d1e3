#pragma once

#include "store/Snippet.h"

#include <QString>

#include <functional>

namespace brindlet {

// Writes one snippet or fragment to a text file the user picks: a short front-matter header in a
// block comment (title, date, folder, tags), then the body. Main thread only.
//
//     SaveAsService::shared().exportSnippet(snippet);     // "Save As" of the snippet editor
class SaveAsService {
public:
    static SaveAsService& shared();
    SaveAsService();

    // Builds the text and the suggested name, then shows the save panel.
    void exportSnippet(const Snippet& snippet);
    // Shows the "Save Snippet" panel with `name` on a later turn of the main queue and writes
    // `text` as UTF-8 to the chosen file, atomically. A failed write shows the "Something went
    // wrong" alert; cancelling writes nothing.
    void showSavePanel(const QString& name, const QString& text);

    // The exported text: "/*", "---", the header lines, "---", "*/", an empty line, the body.
    static QString exportText(const Snippet& snippet);
    // The title of the header (or "Untitled" when absent), "." and the language's extension, made
    // a file name by fileName().
    static QString suggestedName(const Snippet& snippet);
    // `title`, "." and `extension` as one file name: "/" and control characters (NUL, line breaks,
    // tabs) become "-", and a title too long for a file name is cut to fit maxFileNameBytes.
    static QString fileName(const QString& title, const QString& extension);
    static constexpr qsizetype maxFileNameBytes = 255;
    // Writes `text` as UTF-8 to `path` through a temporary file renamed into place.
    static bool write(const QString& text, const QString& path, QString* error = nullptr);

    // Asks for the destination (a save dialog by default); empty means cancelled.
    std::function<QString(const QString& name)> choosePath;
    // Shows the failure alert (a message box by default).
    std::function<void(const QString& message)> showAlert;

private:
    void saveWithPanel(const QString& name, const QString& text);
};

} // namespace brindlet
