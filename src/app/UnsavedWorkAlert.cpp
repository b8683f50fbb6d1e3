/*
 * Turns the lines about unsavable work into two things the user sees: a bar on the main window
 * while the program runs, and a modal question at quit. show() takes the full current state on
 * each call and creates, updates or deletes the single notice, which is held in one pointer shared
 * by the functions here. A new notice gets its text first and is then handed to place(), which
 * puts it in a box layout or leaves a TopEdge to keep it in position. confirmQuit() runs the box
 * built by makeQuestion() and reduces the answer to a bool. Both texts get their list of lines
 * from listing().
 */
#include "app/UnsavedWorkAlert.h"

#include "app/MainManager.h"
#include "app/UnsavedWorkNotice.h"
#include "store/Database.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace brindlet {

namespace {

// Once placed, the notice belongs to its parent widget. The QPointer turns null if that parent
// deletes it, so the next show() makes a new notice instead of using a dangling pointer.
QPointer<UnsavedWorkNotice> notice; // the one shown now

// The main window while it is shown: the question goes on it.
QWidget* shownMainWindow()
{
    // A null result makes the question a window of its own instead of tying it to a hidden one.
    QWidget* window = MainManager::shared().window();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Keeps a notice without a layout to hold it along the top edge of its window.
class TopEdge final : public QObject {
public:
    explicit TopEdge(UnsavedWorkNotice* notice)
        : QObject(notice)
        , m_notice(notice)
    {
        // The notice must already have its parent here, since the filter goes on that parent. This
        // object is a child of the notice, so it goes away with it.
        notice->parentWidget()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_notice->parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            follow();
        }
        // False lets the parent still handle its own resize or show.
        return false;
    }

private:
    void follow()
    {
        const int width = m_notice->parentWidget()->width();
        // The labels wrap, so the height depends on the width. heightForWidth() is not positive
        // when there is no such dependency, and then the size hint decides.
        m_notice->setGeometry(0, 0, width,
            m_notice->heightForWidth(width) > 0 ? m_notice->heightForWidth(width) : m_notice->sizeHint().height());
        m_notice->raise();
    }

    UnsavedWorkNotice* m_notice;
};

} // namespace

QString UnsavedWorkAlert::listing(const QStringList& lines)
{
    if (lines.size() == 1) {
        return lines.first();
    }
    QStringList shown;
    for (const QString& line : lines.mid(0, shownLines)) {
        shown << QStringLiteral("• ") + line;
    }
    // With 10 lines the user sees 8 bullets and "and 2 more"; with exactly 8 there is no closing
    // line.
    if (lines.size() > shownLines) {
        shown << QStringLiteral("and %1 more").arg(lines.size() - shownLines);
    }
    return shown.join(u'\n');
}

QString UnsavedWorkAlert::noticeTitle(const QStringList& lines)
{
    return lines.size() == 1 ? QStringLiteral("A change cannot be saved")
                             : QStringLiteral("Some changes cannot be saved");
}

QString UnsavedWorkAlert::noticeText(const QStringList& lines, const QString& remedy)
{
    const bool one = lines.size() == 1;
    // The remedy is put in the middle of a sentence, so it has to be a bare verb phrase without a
    // full stop: "free some space" becomes "To save it, free some space. ".
    const QString advice = remedy.isEmpty()
        ? QString()
        : (one ? QStringLiteral("To save it, %1. ") : QStringLiteral("To save them, %1. ")).arg(remedy);
    return listing(lines) + QStringLiteral("\n\n") + advice
        + (one ? QStringLiteral("Brindlet tries again every few seconds; quitting before then loses it.")
               : QStringLiteral("Brindlet tries again every few seconds; quitting before then loses them."));
}

void UnsavedWorkAlert::place(UnsavedWorkNotice* shown, QWidget* window)
{
    QWidget* content = window;
    // A QMainWindow arranges its bars and central widget with a layout of its own, which is no
    // place for the notice, so the central widget's layout is used.
    if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->centralWidget() != nullptr) {
        content = main->centralWidget();
    }
    if (auto* box = qobject_cast<QBoxLayout*>(content->layout())) {
        shown->setParent(content);
        box->insertWidget(0, shown);
    } else {
        shown->setParent(content);
        new TopEdge(shown);
    }
    // setParent() hides a widget, so showing it has to come after either branch.
    shown->show();
}

UnsavedWorkNotice* UnsavedWorkAlert::shownNotice()
{
    return notice.data();
}

void UnsavedWorkAlert::show(const QStringList& lines, const QString& remedy)
{
    if (lines.isEmpty()) {
        // Everything is saved.
        if (notice != nullptr) {
            // Hiding first sends the Hide event while the notice is still a whole widget;
            // ViewTrace prints its "hidden" line on such an event. The delete then resets the
            // QPointer to null.
            notice->hide();
            delete notice.data();
        }
        return;
    }
    if (notice == nullptr) {
        QWidget* window = MainManager::shared().window();
        // Without a main window nothing is kept; a later call with lines starts afresh.
        if (window == nullptr) {
            return;
        }
        notice = new UnsavedWorkNotice;
        // The handler is looked up at each click, so one assigned after the notice was made still
        // takes effect.
        notice->tryAgain = [] {
            if (tryAgain) {
                tryAgain();
            } else {
                Database::shared().save();
            }
        };
        // The text goes in before placing, because TopEdge measures the height as soon as it is
        // made.
        notice->setWork(lines, remedy);
        place(notice, window);
        return;
    }
    notice->setWork(lines, remedy);
}

std::unique_ptr<QMessageBox> UnsavedWorkAlert::makeQuestion(
    const QStringList& lines, const QString& remedy, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, parent);
    // Without a parent the modality is left alone, and exec() then blocks the whole application.
    if (parent != nullptr) {
        box->setWindowModality(Qt::WindowModal);
    }
    box->setObjectName(questionName);
    box->setTextFormat(Qt::PlainText); // the lines name snippets
    box->setText(lines.size() == 1 ? QStringLiteral("Quit and lose a change that cannot be saved?")
                                   : QStringLiteral("Quit and lose changes that cannot be saved?"));
    box->setInformativeText(listing(lines)
        + (remedy.isEmpty() ? QStringLiteral("\n\nKeep Brindlet open while it tries again, or copy it elsewhere.")
                            : QStringLiteral("\n\nKeep Brindlet open to %1, or copy it elsewhere.").arg(remedy)));
    QPushButton* keep = box->addButton(QStringLiteral("Keep Open"), QMessageBox::RejectRole);
    box->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    return box;
}

bool UnsavedWorkAlert::confirmQuit(const QStringList& lines, const QString& remedy)
{
    const auto box = makeQuestion(lines, remedy, shownMainWindow());
    box->exec();
    // Only the destructive button counts as consent; Escape resolves to "Keep Open" and gives
    // false.
    return box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

} // namespace brindlet
