#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;

namespace brindlet {

// A small window that floats by the control that opened it and closes when the user clicks
// elsewhere or presses Esc: a title bar and one content widget, at a fixed size.
//
//     auto* popover = new Popover(QStringLiteral("Languages"), list, QSize(300, 400), button);
//     popover->showBelow(button);
//     connect(popover, &Popover::closed, ...);   // however it closed
class Popover : public QFrame {
    Q_OBJECT
public:
    // `content` is taken; `owner` owns the popover (it stays alive while hidden).
    Popover(const QString& title, QWidget* content, const QSize& size, QWidget* owner);

    QWidget* content() const { return m_content; }
    // Shows it under `anchor`, horizontally centred on it, kept on the anchor's screen.
    void showBelow(QWidget* anchor);
    // Hides the held popover and deletes it later; `held` is cleared first, so the `closed`
    // signal its hiding sends finds nothing held any more.
    static void dismiss(QPointer<Popover>& held);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content;
    QLabel* m_title;
};

} // namespace brindlet
