#pragma once

#include <QLineEdit>

namespace brindlet {

// The rounded search field of the library's sheets and pickers: a frameless line edit on a
// separator-tinted rounded background with the "magnifyingglass" symbol at its leading edge.
// It only edits text; its owner decides what Return means (returnPressed()).
class SearchLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchLineEdit(const QString& placeholder, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyPalette();
};

} // namespace brindlet
