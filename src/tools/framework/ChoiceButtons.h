#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace brindlet {

// One large button per choice, flowing left to right and wrapping onto further rows (8 points
// apart). The button of the current choice is drawn prominent (filled in the accent colour), the
// others bordered. Pressing a button announces its index; the owner writes the choice to its
// model and shows the model's choice with setCurrent().
class ChoiceButtons : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceButtons(const QStringList& titles, QWidget* parent = nullptr);

    int current() const { return m_current; }
    void setCurrent(int index);

    QPushButton* button(int index) const { return m_buttons.value(index); }
    int count() const { return static_cast<int>(m_buttons.size()); }
    bool isProminent(int index) const { return index == m_current; }

signals:
    void chosen(int index);

private:
    void applyStyles();

    QList<QPushButton*> m_buttons;
    int m_current = -1;
};

} // namespace brindlet
