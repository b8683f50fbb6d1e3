#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace brindlet {

// The bar at the top of a window that tells of work the store cannot save: what it is, what
// would let it be saved, and a "Try Again" button. It never takes the keyboard: it comes and
// changes without taking the focus, and a click on it leaves the focus where it was; the button
// is reached with Tab (and pressed with Space) like any other.
class UnsavedWorkNotice : public QFrame {
    Q_OBJECT
public:
    explicit UnsavedWorkNotice(QWidget* parent = nullptr);

    // Shows `lines` (Database::unsavedWork()) and `remedy` (what would let them be saved).
    void setWork(const QStringList& lines, const QString& remedy);
    const QStringList& lines() const { return m_lines; }

    // The heading and the text below it, as shown.
    QString title() const;
    QString text() const;
    QPushButton* tryAgainButton() const { return m_tryAgain; }

    // What "Try Again" does (a save).
    std::function<void()> tryAgain;

private:
    QStringList m_lines;
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_tryAgain;
};

} // namespace brindlet
