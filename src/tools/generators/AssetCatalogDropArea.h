#pragma once

#include <QImage>
#include <QMimeData>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brindlet {

// The 400 x 400 picture well of the Generate Asset Catalog page. Without a picture it shows the
// "Select image" button over "or drop an image here"; with one, the picture fitted on a
// transparency tile. Its outline is the accent colour, 2 wide, while files are dragged over it,
// else a 1 wide separator line. Clicking it (or Space / Return while it has the focus) asks for
// another picture through selectRequested.
class AssetCatalogDropArea : public QWidget {
    Q_OBJECT
public:
    explicit AssetCatalogDropArea(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    bool isDropping() const { return m_isDropping; }
    QPushButton* selectButton() const { return m_select; }
    QLabel* hintLabel() const { return m_hint; }

    // The tile drawn behind a picture, so that its transparent parts show as such.
    static QPixmap transparentTile();

signals:
    void selectRequested();
    // Files were dropped: the page hands them to the drop service.
    void dropped(const QMimeData* mimeData);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropping(bool dropping);

    QImage m_image;
    bool m_isDropping = false;
    QPushButton* m_select = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace brindlet
