#pragma once

#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace brindlet {

// The application's named pictures ("ProIcon", "onboard1"...): "images/<name>.svg" (or ".png")
// among the resources.
class ImageAsset {
public:
    // The file of the picture named `name`; empty when there is none.
    static QString filePath(const QString& name);
    // The picture's own size; empty when there is none.
    static QSizeF naturalSize(const QString& name);
    // The picture scaled to fit `size` (aspect ratio kept) at `devicePixelRatio`; null when
    // there is none (one line names it on standard output).
    static QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio);
};

// Shows a named picture scaled to fit, centred, clipped to a rounded rectangle. Its size hint
// keeps the picture's aspect ratio at the given height, or within the given width.
class RoundedImageView : public QWidget {
public:
    RoundedImageView(QString name, double cornerRadius, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    // The picture is `height` high (its width follows).
    void setFixedImageHeight(int height);
    // The picture is as wide as the view allows, at most `width`.
    void setMaximumImageWidth(int width);

    bool hasHeightForWidth() const override { return m_fixedHeight == 0; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double aspect() const;

    QString m_name;
    double m_cornerRadius;
    QSizeF m_natural;
    int m_fixedHeight = 0;
    int m_maximumWidth = 0;
    QPixmap m_cache;
    QSize m_cachedFor;
};

} // namespace brindlet
