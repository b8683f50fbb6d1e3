#pragma once

#include <QWidget>

namespace brindlet {

// The frame around a code editor: a separator-tinted background (50 %) in a rectangle with
// 6-point rounded corners, outlined with the separator colour at 30 %, 1 point wide.
class EditorRoundedBox : public QWidget {
    Q_OBJECT
public:
    explicit EditorRoundedBox(QWidget* editor, QWidget* parent = nullptr);

    QWidget* editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_editor;
};

} // namespace brindlet
