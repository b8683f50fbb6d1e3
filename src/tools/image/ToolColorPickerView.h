#pragma once

#include "tools/image/HSBPickerView.h"
#include "tools/image/ToolColorPickerManager.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace brindlet {

// One layer's card: its colour as the fill, its name in the complementary colour, a colour well
// and the eyedropper. A click on the card makes its layer the one being edited; the current
// layer's card is outlined in the accent colour.
class ColorLayerCard : public QWidget {
    Q_OBJECT
public:
    ColorLayerCard(ToolColorPickerManager& manager, ToolColorPickerManager::Layer layer, QWidget* parent = nullptr);

    ToolColorPickerManager::Layer layer() const { return m_layer; }
    bool isOutlined() const;
    QLabel* label() const { return m_label; }
    QAbstractButton* colorWell() const { return m_well; }
    QAbstractButton* eyedropper() const { return m_eyedropper; }
    // The label's colour: the complement of the card's colour, with its opacity.
    static plimsworth::Color labelColor(const plimsworth::Color& card);

    void reload();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openColorPanel();

    ToolColorPickerManager& m_manager;
    ToolColorPickerManager::Layer m_layer;
    QLabel* m_label = nullptr;
    QAbstractButton* m_well = nullptr;
    QAbstractButton* m_eyedropper = nullptr;
};

// The Color Picker tool's page: the two layer cards, the HSB picker of the current layer and the
// contrast level of the pair, then the "Hex", "RGB" and "HSB" sections of the current colour.
class ToolColorPickerView : public QWidget {
    Q_OBJECT
public:
    explicit ToolColorPickerView(ToolColorPickerManager& manager, QWidget* parent = nullptr);

    ColorLayerCard* card(ToolColorPickerManager::Layer layer) const;
    HSBPickerView* picker() const { return m_picker; }
    QLineEdit* hexField() const { return m_hex; }
    QLabel* contrastLabel() const { return m_contrast; }
    // The value shown on a row of the "RGB" or "HSB" section ("Red", "Hue", "Alpha"...).
    QString value(const QString& section, const QString& title) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPicker();
    void showColor();

    ToolColorPickerManager& m_manager;
    QList<ColorLayerCard*> m_cards;
    QVBoxLayout* m_pickerBox = nullptr;
    QPointer<HSBPickerView> m_picker;
    QLabel* m_contrast = nullptr;
    QLineEdit* m_hex = nullptr;
    QMap<QString, QLabel*> m_values;
    ColorHexFieldSync* m_sync = nullptr;
};

} // namespace brindlet
