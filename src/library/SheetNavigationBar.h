#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace brindlet {

// The title bar of a sheet page: an optional back button at the leading edge, the page title in
// the middle, and the page's buttons at the trailing edge.
class SheetNavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit SheetNavigationBar(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Shows the "chevron.left" back button; backRequested() follows a click on it.
    QToolButton* showBackButton(const QString& label);
    // Adds a button at the trailing edge (in order, left to right).
    QPushButton* addButton(const QString& text);
    // Adds a button at the leading edge, after the back button.
    QPushButton* addLeadingButton(const QString& text);

signals:
    void backRequested();

private:
    QHBoxLayout* m_leading = nullptr;
    QHBoxLayout* m_trailing = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_back = nullptr;
};

} // namespace brindlet
