#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;

namespace brindlet {

// The window's side of work the store cannot save (Database::unsavedWork() lines, each naming
// the snippet and why):
// - show(): a warning on the main window, without holding the user up: it stays until dismissed,
//   and lines told while it is up are added to it.
// - confirmQuit(): at quit, the question whether to quit anyway, with "Keep Open" the default
//   (Return and Escape) and "Quit Anyway" beside it.
// Both go on the main window while it is shown, else they stand alone.
class UnsavedWorkAlert {
public:
    static void show(const QStringList& lines);
    static bool confirmQuit(const QStringList& lines);

    // The warning show() puts up and the question confirmQuit() asks, for `lines`, on `parent`.
    static std::unique_ptr<QMessageBox> makeWarning(const QStringList& lines, QWidget* parent);
    static std::unique_ptr<QMessageBox> makeQuestion(const QStringList& lines, QWidget* parent);
    // The warning on screen now, or nullptr.
    static QMessageBox* shownWarning();

    // The object names the two carry, for whoever looks for them.
    static inline const QString warningName = QStringLiteral("unsavedWorkWarning");
    static inline const QString questionName = QStringLiteral("unsavedWorkQuestion");

    // `lines` as a list for the user: one line as it is; more as bullets, at most `shownLines`
    // of them, then how many more.
    static QString listing(const QStringList& lines);
    static constexpr int shownLines = 8;
};

} // namespace brindlet
