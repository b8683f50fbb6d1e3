#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace brindlet {

class UnsavedWorkNotice;

// The window's side of work the store cannot save (Database::unsavedWork() lines, each naming
// the snippet and why, and Database::unsavedWorkRemedy(), what would let it be saved):
// - show(): a notice at the top of the main window (UnsavedWorkNotice) while anything is
//   unsaved, changed in place as the lines change and gone once everything is saved. It never
//   takes the keyboard from what is being typed: no dialog, no focus.
// - confirmQuit(): at quit, the question whether to quit anyway, with "Keep Open" the default
//   (Return and Escape) and "Quit Anyway" beside it; on the main window while it is shown.
// Both give the advice the reason calls for: free some space on a full disk, shorten a text too
// large (with the limit).
class UnsavedWorkAlert {
public:
    static void show(const QStringList& lines, const QString& remedy);
    static bool confirmQuit(const QStringList& lines, const QString& remedy);

    // The notice show() keeps on the main window, or nullptr when everything is saved.
    static UnsavedWorkNotice* shownNotice();
    // The question confirmQuit() asks, for `lines`, on `parent`.
    static std::unique_ptr<QMessageBox> makeQuestion(const QStringList& lines, const QString& remedy, QWidget* parent);
    // Puts `notice` at the top of `window`'s content: first in the box layout of its central
    // widget (a main window's) or of the window itself; over the top edge when it has none.
    static void place(UnsavedWorkNotice* notice, QWidget* window);

    // What the notice says: its heading, and the lines with the advice below it.
    static QString noticeTitle(const QStringList& lines);
    static QString noticeText(const QStringList& lines, const QString& remedy);

    // What the notice's "Try Again" does: the store's save.
    static inline std::function<void()> tryAgain;

    // The object names the two carry, for whoever looks for them.
    static inline const QString noticeName = QStringLiteral("unsavedWorkNotice");
    static inline const QString questionName = QStringLiteral("unsavedWorkQuestion");

    // `lines` as a list for the user: one line as it is; more as bullets, at most `shownLines`
    // of them, then how many more.
    static QString listing(const QStringList& lines);
    static constexpr int shownLines = 8;
};

} // namespace brindlet
