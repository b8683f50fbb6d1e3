#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace plimsworth {
class Color;
class PagerView;
}

namespace brindlet {

class PageControl;

// A round button that draws one symbol on a filled circle, shrinking to 0.9 while pressed, with a
// ring around the circle while it has the keyboard.
class OnboardButton : public QAbstractButton {
public:
    explicit OnboardButton(QWidget* parent = nullptr);

    void setSymbol(const QString& symbolName);
    const QString& symbol() const { return m_symbol; }
    void setColors(const plimsworth::Color& symbolColor, const plimsworth::Color& circleColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    std::function<QColor()> m_symbolColor;
    std::function<QColor()> m_circleColor;
};

// The first-run onboarding: the intro page, then one page per Config::onboard.pages entry, with
// a previous button, a next button (a paper plane on the last page, which finishes) and a page
// control. Finishing closes the window the view is shown in and calls Config::onboard.didOnboard.
// Keys: Return presses the focused button (the next one when shown), Left and Right page, Esc
// closes the window without finishing.
class OnboardView : public QWidget {
public:
    // The next button: an arrow, or a paper plane on the last page; white on the accent colour.
    struct NextButtonStyle {
        bool isLast = false;
        void apply(OnboardButton* button) const;
    };
    // The previous button: an arrow in the accent colour on the separator colour.
    struct PreviousButtonStyle {
        void apply(OnboardButton* button) const;
    };

    static constexpr int barHeight = 60;

    // A new view at page 0, with the pages configured now.
    explicit OnboardView(QWidget* parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    // The last page's index (the number of configured pages).
    int lastPageIndex() const { return m_pageCount - 1; }
    // Moves to `index`, kept within the pages.
    void setPageIndex(int index);

    // What finishing does after the dismiss step: by default it closes the window that holds
    // the view, on a later turn of the main queue. A presenter may close its own window instead.
    void setCloseWindow(std::function<void()> closeWindow) { m_closeWindow = std::move(closeWindow); }
    // Called first when finishing; does nothing by default.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    OnboardButton* previousButton() const { return m_previous; }
    OnboardButton* nextButton() const { return m_next; }
    PageControl* pageControl() const { return m_pageControl; }
    plimsworth::PagerView* pager() const { return m_pager; }
    QWidget* page(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void installKeys();
    void nextPressed();
    void finish();
    void sync();
    void layoutChildren();

    int m_pageCount = 1;
    int m_pageIndex = 0;
    QList<QWidget*> m_pages;
    plimsworth::PagerView* m_pager = nullptr;
    QWidget* m_bar = nullptr;
    OnboardButton* m_previous = nullptr;
    OnboardButton* m_next = nullptr;
    PageControl* m_pageControl = nullptr;
    std::function<void()> m_dismiss;
    std::function<void()> m_closeWindow;
};

} // namespace brindlet
