/*
 * Builds the colour page and keeps it in step with the manager: two cards, a picker for the edited
 * layer, the contrast level, the hex field and the component values. The controls write to the
 * manager, and its signals refresh the widgets, so a colour from the eyedropper, the panel or
 * typed text takes the same way back through showColor(). A change of layer also replaces the
 * picker. The hex field is filled through ColorHexFieldSync, which asks the page whether the field
 * has the focus.
 */
#include "tools/image/ToolColorPickerView.h"

#include "settings/SectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/image/HSBPickerView.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"
#include "ui-kit/ViewModifiers.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace brindlet {

using plimsworth::Binding;
using plimsworth::Color;
using Layer = ToolColorPickerManager::Layer;
using namespace plimsworth::symbol_literals;

namespace {

constexpr double cardRadius = 10;

// Style sheets read eight digits with alpha first, the form HexArgb gives: half transparent red is
// "#80ff0000".
QString styleColor(const Color& color)
{
    return color.toQColor().name(QColor::HexArgb);
}

QIcon swatchIcon(const Color& color)
{
    // 40 × 28 real pixels, drawn in 20 × 14 logical coordinates because of the ratio set next, so
    // the icon stays sharp on dense screens.
    QPixmap pixmap(QSize(20, 14) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so that the outline, 1 wide, runs exactly along the edge of the 20 ×
    // 14 area.
    const QRectF box(0.5, 0.5, 19, 13);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, 3, 3);
    // The grey lower right half on white lies under the colour and shows through it when the
    // colour is transparent.
    painter.setBrush(QColor(204, 204, 204));
    painter.drawPolygon(QPolygonF({ box.bottomLeft(), box.topRight(), box.bottomRight() }));
    painter.setBrush(color.toQColor());
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawRoundedRect(box, 3, 3);
    return QIcon(pixmap);
}

} // namespace

ColorLayerCard::ColorLayerCard(ToolColorPickerManager& manager, Layer layer, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_layer(layer)
{
    const QString name = ToolColorPickerManager::rawValue(layer);
    setAccessibleName(name);
    // The card can be reached with Tab, which keyPressEvent() needs in order to choose a layer.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(200);

    m_label = new QLabel(name);
    m_label->setFont(plimsworth::font(plimsworth::TextStyle::headline));

    auto* well = new QToolButton;
    well->setAccessibleName(name + QStringLiteral(" colour"));
    well->setToolTip(QStringLiteral("Choose the %1 colour").arg(name.toLower()));
    well->setIconSize(QSize(20, 14));
    well->setAutoRaise(false);
    m_well = well;

    auto* eyedropper = new QToolButton;
    eyedropper->setIcon(plimsworth::SymbolIcons::icon("eyedropper"_sym));
    eyedropper->setAccessibleName(QStringLiteral("Pick the %1 colour from the screen").arg(name.toLower()));
    // Checked once, when the card is built; a disabled button gives the reason in its tooltip.
    if (ToolColorPickerManager::canSampleColor()) {
        eyedropper->setToolTip(QStringLiteral("Pick a colour from the screen"));
    } else {
        eyedropper->setEnabled(false);
        eyedropper->setToolTip(ToolColorPickerManager::sampleUnavailableReason());
    }
    m_eyedropper = eyedropper;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(well);
    row->addWidget(eyedropper);

    connect(well, &QToolButton::clicked, this, &ColorLayerCard::openColorPanel);
    // Samples into this card's own layer, whichever layer is being edited.
    connect(eyedropper, &QToolButton::clicked, this, [this] { m_manager.sampleColor(m_layer); });
    // Comes last because it uses the label and the well created above.
    reload();
}

// Inverts each component and keeps the alpha: a card of (0.2, 0.7, 0.3) gets a label of (0.8, 0.3,
// 0.7).
Color ColorLayerCard::labelColor(const Color& card)
{
    const Color::RGB c = card.rgb();
    return Color::fromRgb(1 - c.red, 1 - c.green, 1 - c.blue, c.alpha);
}

bool ColorLayerCard::isOutlined() const
{
    return m_manager.layer() == m_layer;
}

void ColorLayerCard::reload()
{
    const Color color = m_manager.color(m_layer);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(styleColor(labelColor(color))));
    m_well->setIcon(swatchIcon(color));
    // The background needs no copy of the colour, as paintEvent() reads it from the manager.
    update();
}

void ColorLayerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = plimsworth::continuousRoundedRect(bounds, cardRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, m_manager.color(m_layer).toQColor());
    // The solid outline marks the edited layer and takes precedence; the dashed one shows the
    // keyboard focus on the other card.
    if (isOutlined()) {
        // Drawn inside the edge.
        const QRectF inner = bounds.adjusted(1, 1, -1, -1);
        // A pen 2 wide straddles its path, so the inset of 1 keeps the line within the clip. The
        // radius shrinks by 1 as well, to stay parallel to the edge.
        painter.setPen(QPen(Color::accentColor().toQColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(plimsworth::continuousRoundedRect(inner, cardRadius - 1));
    } else if (hasFocus()) {
        painter.setPen(QPen(Color::accentColor().toQColor(), 1, Qt::DashLine));
        painter.drawPath(plimsworth::continuousRoundedRect(bounds.adjusted(1, 1, -1, -1), cardRadius - 1));
    }
}

void ColorLayerCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release and only over the card, so dragging off it takes a press back.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_manager.setLayer(m_layer);
    }
}

void ColorLayerCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_manager.setLayer(m_layer);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColorLayerCard::openColorPanel()
{
    auto* panel = new QColorDialog(m_manager.color(m_layer).toQColor(), window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QColorDialog::ShowAlphaChannel);
    panel->setWindowTitle(ToolColorPickerManager::rawValue(m_layer));
    // Read before the signals are connected, so it is the colour the panel opened with.
    const QColor before = panel->currentColor();
    const auto apply = [this](const QColor& chosen) {
        const QColor rgb = chosen.toRgb();
        m_manager.setColor(m_layer, Color::fromRgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()));
    };
    // The colour follows the panel as it changes; Cancel puts back what was there.
    connect(panel, &QColorDialog::currentColorChanged, this, apply);
    connect(panel, &QColorDialog::rejected, this, [apply, before] { apply(before); });
    // Does not block: the method returns while the panel is showing, so the handlers hold copies
    // of what they need.
    panel->open();
}

ToolColorPickerView::ToolColorPickerView(ToolColorPickerManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    // A click on the page outside its controls takes the focus (from the hex field).
    setFocusPolicy(Qt::ClickFocus);

    // The colour section: the cards, the picker and the contrast level.
    auto* cards = new QHBoxLayout;
    cards->addStretch(1);
    // The order matters: card() takes index 0 for the foreground and 1 for the background.
    for (const Layer layer : { Layer::foreground, Layer::background }) {
        auto* card = new ColorLayerCard(manager, layer);
        m_cards.append(card);
        cards->addWidget(card);
    }
    cards->addStretch(1);

    // A host of its own lets showPicker() exchange the picker without disturbing its place between
    // the cards and the contrast line.
    auto* pickerHost = new QWidget;
    m_pickerBox = new QVBoxLayout(pickerHost);
    m_pickerBox->setContentsMargins(0, 0, 0, 0);

    auto* caption = new QLabel(QStringLiteral("Contrast Ratio WCAG"));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(styleColor(Color::secondaryLabel())));
    m_contrast = new QLabel;
    m_contrast->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* footer = new QHBoxLayout;
    footer->addWidget(caption);
    footer->addWidget(m_contrast);
    footer->addStretch(1);

    auto* colorSection = new QWidget;
    auto* colorColumn = new QVBoxLayout(colorSection);
    colorColumn->setContentsMargins(0, 0, 0, 0);
    colorColumn->addLayout(cards);
    colorColumn->addWidget(pickerHost);
    colorColumn->addLayout(footer);

    // The hex field.
    m_hex = new QLineEdit(manager.hex());
    m_hex->setPlaceholderText(QStringLiteral("Hex"));
    m_hex->setAccessibleName(QStringLiteral("Hex"));
    auto* hexSection = new SectionView(QStringLiteral("Hex"), std::nullopt, std::nullopt, m_hex);

    // The components.
    const auto rows = [this](const QString& section, const QStringList& titles) {
        auto* box = new QWidget;
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setColumnStretch(1, 1);
        for (const QString& title : titles) {
            // An empty grid already counts one row, so the first title goes into row 1 and row 0
            // stays empty.
            const int row = grid->rowCount();
            auto* value = new QLabel;
            value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(new QLabel(title), row, 0);
            grid->addWidget(value, row, 1);
            // The section in the key keeps the two Alpha rows apart. showColor() looks up the same
            // texts, such as "RGB/Red", without a null test, so a renamed title must change there
            // too.
            m_values.insert(section + QLatin1Char('/') + title, value);
        }
        return new SectionView(section, std::nullopt, std::nullopt, box);
    };
    auto* rgbSection = rows(QStringLiteral("RGB"),
        { QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"), QStringLiteral("Alpha") });
    auto* hsbSection = rows(QStringLiteral("HSB"),
        { QStringLiteral("Hue"), QStringLiteral("Saturation"), QStringLiteral("Brightness"), QStringLiteral("Alpha") });

    auto* column = View::scrollingColumn(this);
    column->addWidget(colorSection);
    column->addWidget(hexSection);
    column->addWidget(rgbSection);
    column->addWidget(hsbSection);
    column->addStretch(1);

    // A child of the page, so its pending work is dropped along with the page.
    m_sync = new ColorHexFieldSync(
        manager, [this] { return m_hex->hasFocus(); }, this);
    // The first fill needs the cards, the contrast label and the value labels, so it follows the
    // whole layout.
    showPicker();
    showColor();

    // textEdited reports the user's edits and not setText(), so filling the field from hexChanged
    // does not lead back to setHex().
    connect(m_hex, &QLineEdit::textEdited, &manager, &ToolColorPickerManager::setHex);
    connect(&manager, &ToolColorPickerManager::hexChanged, this, [this](const QString& hex) {
        // While the user types, the two texts are equal already; setting the text again would send
        // the cursor to the end.
        if (m_hex->text() != hex) {
            m_hex->setText(hex);
        }
    });
    connect(&manager, &ToolColorPickerManager::layerChanged, this, [this] {
        showPicker();
        showColor();
    });
    connect(&manager, &ToolColorPickerManager::colorChanged, this, [this] {
        if (m_picker) {
            m_picker->reload();
        }
        showColor();
    });
    // A switch of appearance sends no signal from the manager, so the page refreshes itself here.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, [this] { showColor(); });
}

ColorLayerCard* ToolColorPickerView::card(Layer layer) const
{
    return m_cards.value(layer == Layer::background ? 1 : 0);
}

QString ToolColorPickerView::value(const QString& section, const QString& title) const
{
    const QLabel* label = m_values.value(section + QLatin1Char('/') + title);
    // An unknown section or title finds no label and gives an empty text.
    return label ? label->text() : QString();
}

void ToolColorPickerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each showing, because the shared manager may have changed since this page was last
    // visible.
    m_sync->appear();
}

void ToolColorPickerView::showPicker()
{
    // Each layer gets a picker of its own: switching layers replaces it.
    if (m_picker) {
        // Deleted at once, which also takes it out of the layout before the new one is added. The
        // picker must therefore not change the layer from its own handlers; its colour changes
        // only lead to reload().
        delete m_picker;
    }
    const Layer layer = m_manager.layer();
    ToolColorPickerManager* manager = &m_manager;
    // The layer is captured by value, so this picker keeps writing to the layer it was made for.
    m_picker = new HSBPickerView(Binding<Color>([manager, layer] { return manager->color(layer); },
        [manager, layer](const Color& color) { manager->setColor(layer, color); }));
    m_pickerBox->addWidget(m_picker);
}

void ToolColorPickerView::showColor()
{
    for (ColorLayerCard* card : std::as_const(m_cards)) {
        card->reload();
    }
    const std::optional<QString> level = m_manager.contrastLevel();
    // No level means a ratio below 4.5, or none that can be computed; it is shown as "Low" in red.
    m_contrast->setText(level.value_or(QStringLiteral("Low")));
    m_contrast->setStyleSheet(
        QStringLiteral("color: %1;").arg(styleColor(level ? Color::systemGreen() : Color::systemRed())));

    // The cards show both colours, while everything below describes the edited one only.
    const Color color = m_manager.color();
    const Color::RGB rgb = color.rgb();
    // The bytes of the hex text, so the two sections can never disagree.
    const QString hex = ToolColorPickerManager::hexText(color);
    // Takes two digits for each component: index 1 of "33AAFF" is "AA", shown as 170.
    const auto byte = [&hex](int index) { return QString::number(hex.mid(index * 2, 2).toInt(nullptr, 16)); };
    // Rounded to one decimal, so an alpha of 0.96 reads "1.0".
    const auto alpha = [](double component) { return QString::asprintf("%.1f", component); };
    m_values.value(QStringLiteral("RGB/Red"))->setText(byte(0));
    m_values.value(QStringLiteral("RGB/Green"))->setText(byte(1));
    m_values.value(QStringLiteral("RGB/Blue"))->setText(byte(2));
    m_values.value(QStringLiteral("RGB/Alpha"))->setText(alpha(rgb.alpha));
    const Color::HSB hsb = color.hsb();
    // Cuts the fraction off instead of rounding: a hue of 0.5999 is 215.964 degrees and reads 215.
    const auto whole = [](double value) { return QString::number(static_cast<long long>(std::trunc(value))); };
    m_values.value(QStringLiteral("HSB/Hue"))->setText(whole(360 * hsb.hue));
    m_values.value(QStringLiteral("HSB/Saturation"))->setText(whole(100 * hsb.saturation));
    m_values.value(QStringLiteral("HSB/Brightness"))->setText(whole(100 * hsb.brightness));
    m_values.value(QStringLiteral("HSB/Alpha"))->setText(alpha(hsb.alpha));
}

} // namespace brindlet
