#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

namespace brindlet {

// A tool's row of actions: the label "Action" and, side by side after it, one push button per
// title, in order.
class ActionFormView : public QWidget {
    Q_OBJECT
public:
    explicit ActionFormView(const QStringList& titles, QWidget* parent = nullptr);

    // The buttons, in the order of their titles.
    const QList<QPushButton*>& buttons() const { return m_buttons; }

private:
    QList<QPushButton*> m_buttons;
};

} // namespace brindlet
