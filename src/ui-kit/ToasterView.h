#pragma once

#include "ui-kit/Toaster.h"

#include <QPointer>
#include <QWidget>

namespace plimsworth {

class TextLabel;

// Shows a toaster's toast over the widget it covers: a banner at its alignment (at most 400
// wide), or a progress indicator in the centre. Toasts slide and fade in and out. Mouse events
// pass through to the widget beneath.
class ToasterView : public QWidget {
    Q_OBJECT
public:
    class ToastModifier;
    class BannerView;
    class ProgressView;

    explicit ToasterView(Toaster& toaster, QWidget* parent = nullptr);

    Toaster* toaster() const { return m_toaster; }
    // The view of the toast shown now (a BannerView or a ProgressView), or nullptr.
    QWidget* currentView() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void toastChanged();
    QRect placement(QWidget* view) const;
    void animateIn(QWidget* view, bool slide);
    void animateOut(QWidget* view, bool slide);

    QPointer<Toaster> m_toaster;
    QWidget* m_current = nullptr;
    std::optional<Toaster::Toast> m_shown;
};

// Overlays the view of `toaster` on `view`: it fills `view`, with banners placed at their
// alignment inside it, padded horizontally.
ToasterView* toaster(QWidget* view, Toaster& toaster);

// The card look of every toast: a thick translucent background with corners of radius 20, a
// faint separator-coloured outline and a small shadow.
class ToasterView::ToastModifier : public QWidget {
public:
    explicit ToastModifier(QWidget* parent = nullptr);

protected:
    // Room around the card for its shadow.
    static constexpr int shadowMargin = 6;
    void paintEvent(QPaintEvent* event) override;
};

class ToasterView::BannerView : public ToasterView::ToastModifier {
public:
    explicit BannerView(const Toaster::Banner& banner, QWidget* parent = nullptr);

    const Toaster::Banner& banner() const { return m_banner; }
    // The 20 x 20 image slot, or nullptr when the banner has no image.
    QWidget* imageView() const { return m_image; }
    TextLabel* titleLabel() const { return m_title; }
    // nullptr when the banner has no subtitle.
    TextLabel* subtitleLabel() const { return m_subtitle; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    Toaster::Banner m_banner;
    QWidget* m_image = nullptr;
    TextLabel* m_title = nullptr;
    TextLabel* m_subtitle = nullptr;
};

class ToasterView::ProgressView : public ToasterView::ToastModifier {
public:
    explicit ProgressView(const Toaster::Progress& progress, QWidget* parent = nullptr);

    const Toaster::Progress& progress() const { return m_progress; }
    // nullptr when the progress has no title.
    TextLabel* titleLabel() const { return m_title; }

private:
    Toaster::Progress m_progress;
    TextLabel* m_title = nullptr;
};

} // namespace plimsworth
