#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace plimsworth {

class TextLabel;

// A navigation bar: custom views at its leading and trailing ends and a title centred over the
// whole bar, whatever the widths of the end views (a long title may lie over them).
class MacNavigationBar final : public QWidget {
    Q_OBJECT
public:
    // Builds both end views at once, once. A builder may return nullptr for an empty end.
    MacNavigationBar(const QString& title, const std::function<QWidget*()>& leading,
        const std::function<QWidget*()>& trailing, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QWidget* leading() const { return m_leading; }
    QWidget* trailing() const { return m_trailing; }
    TextLabel* titleLabel() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Room kept free on each side of the title: the default padding, applied twice.
    static constexpr int titlePadding = 2 * 16;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void layoutBar();

    QWidget* m_leading;
    QWidget* m_trailing;
    TextLabel* m_title;
};

} // namespace plimsworth
