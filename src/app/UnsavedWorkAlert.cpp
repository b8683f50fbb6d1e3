#include "app/UnsavedWorkAlert.h"

#include "app/MainManager.h"
#include "ui-kit/desktop/Alert.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace brindlet {

namespace {

QPointer<QMessageBox> warning; // the one shown now

// The main window while it is shown: the alerts go on it.
QWidget* shownMainWindow()
{
    QWidget* window = MainManager::shared().window();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// The lines the warning `box` lists now (kept on it, so that new ones are added below).
QStringList listedLines(const QMessageBox& box)
{
    return box.property("unsavedLines").toStringList();
}

void setLines(QMessageBox& box, const QStringList& lines)
{
    box.setProperty("unsavedLines", lines);
    box.setText(lines.size() == 1 ? QStringLiteral("A change cannot be saved")
                                  : QStringLiteral("Some changes cannot be saved"));
    box.setInformativeText(UnsavedWorkAlert::listing(lines)
        + (lines.size() == 1 ? QStringLiteral("\n\nIt stays here, unsaved, until it can be saved: shorten what is "
                                              "too large. Quitting before then loses it.")
                             : QStringLiteral("\n\nThey stay here, unsaved, until they can be saved: shorten what "
                                              "is too large. Quitting before then loses them.")));
}

std::unique_ptr<QMessageBox> placed(std::unique_ptr<QMessageBox> box, QWidget* parent)
{
    if (parent != nullptr) {
        box->setParent(parent, box->windowFlags());
        box->setWindowModality(Qt::WindowModal);
    }
    return box;
}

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
    if (lines.size() > shownLines) {
        shown << QStringLiteral("and %1 more").arg(lines.size() - shownLines);
    }
    return shown.join(u'\n');
}

std::unique_ptr<QMessageBox> UnsavedWorkAlert::makeWarning(const QStringList& lines, QWidget* parent)
{
    auto box = placed(plimsworth::Alert::make(QString(), plimsworth::AlertStyle::warning), parent);
    box->setObjectName(warningName);
    box->setDefaultButton(qobject_cast<QPushButton*>(box->buttons().value(0))); // "OK": Return
    setLines(*box, lines);
    return box;
}

std::unique_ptr<QMessageBox> UnsavedWorkAlert::makeQuestion(const QStringList& lines, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, parent);
    if (parent != nullptr) {
        box->setWindowModality(Qt::WindowModal);
    }
    box->setObjectName(questionName);
    box->setTextFormat(Qt::PlainText); // the lines name snippets
    box->setText(lines.size() == 1 ? QStringLiteral("Quit and lose a change that cannot be saved?")
                                   : QStringLiteral("Quit and lose changes that cannot be saved?"));
    box->setInformativeText(
        listing(lines) + QStringLiteral("\n\nKeep Brindlet open to shorten what is too large or copy it elsewhere."));
    QPushButton* keep = box->addButton(QStringLiteral("Keep Open"), QMessageBox::RejectRole);
    box->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    return box;
}

QMessageBox* UnsavedWorkAlert::shownWarning()
{
    return warning.data();
}

void UnsavedWorkAlert::show(const QStringList& lines)
{
    if (warning != nullptr) {
        QStringList listed = listedLines(*warning);
        for (const QString& line : lines) {
            if (!listed.contains(line)) {
                listed << line;
            }
        }
        setLines(*warning, listed);
        return;
    }
    QMessageBox* box = makeWarning(lines, shownMainWindow()).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    warning = box;
    box->open();
}

bool UnsavedWorkAlert::confirmQuit(const QStringList& lines)
{
    if (warning != nullptr) {
        warning->close(); // the question says it all again
    }
    const auto box = makeQuestion(lines, shownMainWindow());
    box->exec();
    return box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

} // namespace brindlet
