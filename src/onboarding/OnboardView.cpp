/*
 * Shows the onboarding pages with round buttons, a pager and a row of dots that share one page
 * index. Buttons, dots and arrow keys change it through setPageIndex(), which clamps and stores it
 * before sync() updates the controls. On the last page the next button finishes instead: the
 * dismiss hook runs, the window close is queued and the configured hook is called. Pages are built
 * in the constructor, so the configuration must be filled by then.
 */
#include "onboarding/OnboardView.h"

#include "foundation/Config.h"
#include "foundation/Metrics.h"
#include "foundation/Scheduler.h"
#include "onboarding/OnboardPage.h"
#include "onboarding/PageControl.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/PagerView.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/WindowCloseKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;
using Spacing = plimsworth::Metrics::Spacing;

namespace {
constexpr int symbolSize = 18;
constexpr int symbolPadding = 8;
// Room around the circle for the focus ring: a gap, then the ring.
constexpr int focusRingMargin = 4;
constexpr double focusRingWidth = 2;
} // namespace

OnboardButton::OnboardButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Clicking with the mouse does not move the keyboard focus here.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The sender is shared and may outlive the button; passing this as context ends the connection
    // when the button is destroyed.
    QObject::connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, [this] { update(); });
}

void OnboardButton::setSymbol(const QString& symbolName)
{
    m_symbol = symbolName;
    update();
}

void OnboardButton::setColors(const Color& symbolColor, const Color& circleColor)
{
    // Resolved when painted, so they follow the appearance.
    m_symbolColor = [symbolColor] { return symbolColor.toQColor(); };
    m_circleColor = [circleColor] { return circleColor.toQColor(); };
    update();
}

QSize OnboardButton::sizeHint() const
{
    // 18 + 2 * 8 + 2 * 4 = 42 pixels a side, of which the circle takes 34.
    const int side = symbolSize + 2 * symbolPadding + 2 * focusRingMargin;
    return { side, side };
}

void OnboardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    if (isDown()) {
        // Moves the origin to the centre, so that scaling shrinks towards it and not towards the
        // top-left corner.
        painter.translate(bounds.center());
        painter.scale(0.9, 0.9);
        painter.translate(-bounds.center());
    }
    const double side = std::min(bounds.width(), bounds.height()) - 2 * focusRingMargin;
    const QRectF circle(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    if (hasFocus()) {
        // A pen straddles its path, so the path is pulled in by half the pen width. With a circle
        // of 34 the path is 40 across and the ring covers 38 to 42, which leaves a gap of 2 and
        // just reaches the edge of a 42-pixel widget.
        const double inset = focusRingWidth / 2;
        const QRectF ring = circle.adjusted(
            -focusRingMargin + inset, -focusRingMargin + inset, focusRingMargin - inset, focusRingMargin - inset);
        painter.setPen(QPen(Color::accentColor().toQColor(), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
    }
    painter.setPen(Qt::NoPen);
    // Before setColors() is called, the button is painted white on the accent colour.
    painter.setBrush(m_circleColor ? m_circleColor() : Color::accentColor().toQColor());
    painter.drawEllipse(circle);
    const QImage symbol = plimsworth::SymbolIcons::image(m_symbol, QSize(symbolSize, symbolSize),
        m_symbolColor ? m_symbolColor() : QColor(Qt::white), devicePixelRatioF());
    const QRectF symbolRect(
        circle.center() - QPointF(symbolSize / 2.0, symbolSize / 2.0), QSizeF(symbolSize, symbolSize));
    painter.drawImage(symbolRect, symbol);
}

void OnboardView::NextButtonStyle::apply(OnboardButton* button) const
{
    button->setSymbol(isLast ? "paperplane"_sym : "arrow.right"_sym);
    button->setColors(Color::fromRgb(1, 1, 1), Color::accentColor());
    // The button draws a symbol and no text, so assistive tools need this name, and it has to
    // change with the symbol.
    button->setAccessibleName(isLast ? QStringLiteral("Done") : QStringLiteral("Next"));
}

void OnboardView::PreviousButtonStyle::apply(OnboardButton* button) const
{
    button->setSymbol("arrow.left"_sym);
    button->setColors(Color::accentColor(), Color::separator());
    button->setAccessibleName(QStringLiteral("Previous"));
}

OnboardView::OnboardView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(500, 700);

    // The intro takes index 0, so configured entry n becomes page n + 1: three entries give four
    // pages and a last index of 3.
    m_pages.append(new OnboardIntroPage);
    for (const plimsworth::Config::Onboard::Page& data : plimsworth::Config::onboard.pages) {
        m_pages.append(new OnboardPage(data));
    }
    m_pageCount = static_cast<int>(m_pages.size());

    // Handed to both the pager and the dots: reading gives m_pageIndex, and writing goes through
    // setPageIndex(), so their changes are clamped and synchronised like those of the buttons.
    plimsworth::Binding<int> index([this] { return m_pageIndex; }, [this](const int& value) { setPageIndex(value); });
    m_pager = new plimsworth::PagerView(m_pageCount, index, m_pages, this);

    // The bar lies over the pager's bottom edge: the buttons in a row, the dots in its centre.
    m_bar = new QWidget(this);
    auto* grid = new QGridLayout(m_bar);
    grid->setContentsMargins(int(Spacing::medium), 0, int(Spacing::medium), 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_previous = new OnboardButton(m_bar);
    PreviousButtonStyle().apply(m_previous);
    m_next = new OnboardButton(m_bar);
    row->addWidget(m_previous, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    grid->addLayout(row, 0, 0);
    m_pageControl = new PageControl(m_pageCount, index, m_bar);
    // Sharing the row's grid cell keeps the dots in the middle of the bar even while the previous
    // button is hidden.
    grid->addWidget(m_pageControl, 0, 0, Qt::AlignCenter);
    // The pager's area reaches under the bar, so the bar must be on top for its buttons and dots
    // to be seen and clicked.
    m_bar->raise();

    QObject::connect(m_previous, &QAbstractButton::clicked, this, [this] { setPageIndex(m_pageIndex - 1); });
    QObject::connect(m_next, &QAbstractButton::clicked, this, [this] { nextPressed(); });
    installKeys();
    // Sets up page 0: hides the previous button and gives the next button its first symbol,
    // colours and name.
    sync();
}

void OnboardView::installKeys()
{
    const auto onKey = [this](QKeySequence key, auto action) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding a key down moves one page at most, so it cannot run on through the pages and
        // finish.
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, this, action);
    };
    // Return presses the button that has the keyboard, else the next button.
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        // click() emits clicked, so the key takes the same path as the mouse.
        onKey(QKeySequence(key), [this] { (m_previous->hasFocus() ? m_previous : m_next)->click(); });
    }
    // The arrows page without finishing; Esc closes the window as its close button does.
    onKey(QKeySequence(Qt::Key_Left), [this] { setPageIndex(m_pageIndex - 1); });
    onKey(QKeySequence(Qt::Key_Right), [this] { setPageIndex(m_pageIndex + 1); });
    onKey(QKeySequence(Qt::Key_Escape), [this] { window()->close(); });
    plimsworth::WindowCloseKeys::keepEscapeInOpenLists();
}

void OnboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the next button, its focus ring showing where Return and Space go.
    if (QWidget* focused = window()->focusWidget(); focused == nullptr || !focused->isVisible()) {
        // Reached when the window has no visible focus widget; a focus already in place is kept.
        m_next->setFocus(Qt::TabFocusReason);
    }
}

QWidget* OnboardView::page(int index) const
{
    // An index outside the list gives null.
    return m_pages.value(index);
}

void OnboardView::setPageIndex(int index)
{
    const int clamped = std::clamp(index, 0, lastPageIndex());
    // Requests past either end stop here as well: on page 0, -1 clamps to 0 and nothing but the
    // pager is refreshed.
    if (clamped == m_pageIndex) {
        m_pager->refresh();
        return;
    }
    // Must be stored before sync(), which reads it.
    m_pageIndex = clamped;
    sync();
}

// Brings the controls in line with m_pageIndex. It changes no index itself, so call it after
// storing one.
void OnboardView::sync()
{
    m_previous->setVisible(m_pageIndex >= 1);
    NextButtonStyle { m_pageIndex == lastPageIndex() }.apply(m_next);
    m_pager->refresh();
    m_pageControl->update();
}

void OnboardView::nextPressed()
{
    if (m_pageIndex < lastPageIndex()) {
        setPageIndex(m_pageIndex + 1);
    } else {
        finish();
    }
}

void OnboardView::finish()
{
    if (m_dismiss) {
        m_dismiss();
    }
    // The window closes after this event; the hook below therefore runs while it is still open.
    if (m_closeWindow) {
        plimsworth::runOnMainQueue(m_closeWindow);
    } else {
        // The pointer turns null if the window is destroyed before the queued call runs. The
        // lambda holds the window and not this view, which may be gone by then.
        plimsworth::runOnMainQueue([window = QPointer<QWidget>(window())] {
            if (window) {
                window->close();
            }
        });
    }
    // Calling a copy keeps the running function alive even if it replaces the configured hook.
    const std::function<void()> didOnboard = plimsworth::Config::onboard.didOnboard;
    if (didOnboard) {
        didOnboard();
    }
}

void OnboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void OnboardView::layoutChildren()
{
    const int padding = int(Spacing::medium);
    // Both children are placed by hand because they overlap. The pager is inset on all sides,
    // while the bar spans the full width: at 500 by 700 it starts at y = 640.
    m_pager->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
}

} // namespace brindlet
