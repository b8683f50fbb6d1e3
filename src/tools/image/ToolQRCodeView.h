#pragma once

#include "tools/image/ToolQRCodeManager.h"

#include <QAbstractButton>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace brindlet {

// A button showing a colour (over a checkerboard, so its opacity shows); clicking it opens the
// colour panel with opacity, and Cancel puts the colour back.
class ColorWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorWell(QColor color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QSize sizeHint() const override;

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPanel();
    QColor m_color;
};

// The QR Code tool's page: "Input", the last image with its Save button ("QR Code"), the
// "Options" (correction level, colour, scale) and "Generate" in the page's bar (Ctrl+Return).
class ToolQRCodeView : public QWidget {
    Q_OBJECT
public:
    explicit ToolQRCodeView(ToolQRCodeManager& manager = ToolQRCodeManager::shared(), QWidget* parent = nullptr);

    QPlainTextEdit* inputEditor() const { return m_input; }
    QLabel* imageView() const { return m_image; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* generateButton() const { return m_generate; }
    QComboBox* correctionLevelPicker() const { return m_level; }
    ColorWell* colorWell() const { return m_color; }
    QSpinBox* scaleStepper() const { return m_scale; }
    QLabel* scaleLabel() const { return m_scaleLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showImage();
    void showOptions();

    ToolQRCodeManager& m_manager;
    QPlainTextEdit* m_input = nullptr;
    QLabel* m_image = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_generate = nullptr;
    QComboBox* m_level = nullptr;
    ColorWell* m_color = nullptr;
    QSpinBox* m_scale = nullptr;
    QLabel* m_scaleLabel = nullptr;
};

} // namespace brindlet
