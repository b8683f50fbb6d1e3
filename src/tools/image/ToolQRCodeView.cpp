/*
 * Builds the QR Code page and the colour button it uses, and keeps both in step with the manager.
 * Edits go from a control to a setter of the manager, whose signal comes back to showOptions(),
 * showImage() or the text editor; equality checks on both sides end that loop. The page keeps no
 * copy of the state, so it is filled once from the manager at the end of construction and then
 * follows its signals. Typing or changing an option does not redraw the code, since only
 * generate() replaces the image.
 */
#include "tools/image/ToolQRCodeView.h"

#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolIOPage.h"
#include "tools/framework/ToolPageBar.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "ui-kit/SymbolIcons.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// The widest the image is shown, whatever its size in pixels.
constexpr int maximumImageWidth = 400;
// The light tile the code is shown on, and its margin around the code.
constexpr int previewMargin = 12;
const QColor previewTileColor(Qt::white);

} // namespace

ColorWell::ColorWell(QColor color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(std::move(color))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // QAbstractButton emits clicked for the mouse and for the Space key alike, so both open the
    // panel.
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openPanel);
}

void ColorWell::setColor(const QColor& color)
{
    // The manager's answer to colorChanged sets the same colour again; returning here stops the
    // two from calling each other endlessly.
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
    emit colorChanged(m_color);
}

QSize ColorWell::sizeHint() const
{
    return { 44, 24 };
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel focus outline reaches 1 pixel outside this path, so an inset of 1.5 keeps it
    // within the widget.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 5, 5);
    painter.save();
    painter.setClipPath(shape);
    // A checkerboard below, so a translucent colour looks translucent.
    const int cell = 6;
    for (int y = 0; y < height(); y += cell) {
        for (int x = 0; x < width(); x += cell) {
            // x and y are multiples of the cell, so the sum counts cells: (6, 0) gives 1 and is
            // grey, (6, 6) gives 2 and is white.
            painter.fillRect(
                x, y, cell, cell, ((x + y) / cell) % 2 == 0 ? QColor(255, 255, 255) : QColor(204, 204, 204));
        }
    }
    painter.fillRect(frame, m_color);
    // Drops the clip before the outline is drawn, or the outer half of the pen would be cut off.
    painter.restore();
    painter.setPen(QPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid), hasFocus() ? 2 : 1));
    painter.drawPath(shape);
}

void ColorWell::openPanel()
{
    auto* panel = new QColorDialog(m_color, window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QColorDialog::ShowAlphaChannel);
    panel->setWindowTitle(QStringLiteral("Color"));
    // Taken before the panel opens, because each colour tried in it replaces m_color at once.
    const QColor before = m_color;
    connect(panel, &QColorDialog::currentColorChanged, this, &ColorWell::setColor);
    // Goes through setColor(), so a cancelled choice is also undone in whatever listens to
    // colorChanged.
    connect(panel, &QColorDialog::rejected, this, [this, before] { setColor(before); });
    // open() returns at once and leaves the panel running, so it must live on the heap and delete
    // itself on closing.
    panel->open();
}

// The manager is held by reference and used on every resize, so it must outlive the page.
ToolQRCodeView::ToolQRCodeView(ToolQRCodeManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    ToolQRCodeManager* model = &manager;
    QVBoxLayout* column = View::scrollingColumn(this);

    // Input: a text pane that grows with its text.
    m_input = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_input);
    m_input->setTabChangesFocus(true);
    m_input->setPlaceholderText(QStringLiteral("Input"));
    m_input->setAccessibleName(QStringLiteral("Input"));
    m_input->setPlainText(model->input());
    // Counts paragraphs, not wrapped lines, and keeps the height between 2 and 12 of them. With a
    // line spacing of 16, three paragraphs give 3 × 16 + 24 = 72 pixels and forty give 216.
    const auto fitHeight = [editor = m_input] {
        const int lines = std::clamp(editor->document()->blockCount(), 2, 12);
        editor->setFixedHeight(lines * editor->fontMetrics().lineSpacing() + 24);
    };
    fitHeight();
    connect(m_input, &QPlainTextEdit::textChanged, this, [this, model, fitHeight] {
        model->setInput(m_input->toPlainText());
        fitHeight();
    });
    connect(model, &ToolQRCodeManager::inputChanged, this, [this](const QString& text) {
        // While the user types, the editor already holds this text; setting it again would move
        // the cursor to the start and drop the undo history.
        if (m_input->toPlainText() != text) {
            m_input->setPlainText(text);
        }
    });
    column->addWidget(new OptionSectionView(QStringLiteral("Input"), m_input));

    // The last image, centred, never wider than 400 points; Save below it.
    auto* codeBox = new QWidget;
    codeBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* codeColumn = new QVBoxLayout(codeBox);
    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAccessibleName(QStringLiteral("QR Code"));
    codeColumn->addWidget(m_image);
    m_save = new QPushButton(plimsworth::SymbolIcons::icon("square.and.arrow.up"_sym), QStringLiteral("Save"));
    m_save->setMinimumHeight(32);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_save, &QPushButton::clicked, model, [model] { model->save(); });
    codeColumn->addWidget(m_save);
    column->addWidget(new OptionSectionView(QStringLiteral("QR Code"), codeBox));

    // Options.
    QFormLayout* rows = nullptr;
    QWidget* optionsBox = ToolIOPage::formRows(rows);
    m_level = new QComboBox;
    for (ToolQRCodeManager::CorrectionLevel level : ToolQRCodeManager::allCorrectionLevels()) {
        m_level->addItem(ToolQRCodeManager::title(level));
    }
    // activated fires only for a choice by the user, so showOptions() can set the index without
    // coming back here. The index works as a level because the items were added in the order of
    // the same list.
    connect(m_level, &QComboBox::activated, model,
        [model](int index) { model->setCorrectionLevel(ToolQRCodeManager::allCorrectionLevels().value(index)); });
    rows->addRow(QStringLiteral("Correction level"), m_level);
    m_color = new ColorWell(model->color());
    m_color->setAccessibleName(QStringLiteral("Color"));
    connect(m_color, &ColorWell::colorChanged, model, [model](const QColor& color) { model->setColor(color); });
    rows->addRow(QStringLiteral("Color"), m_color);
    m_scale = new QSpinBox;
    m_scale->setRange(int(ToolQRCodeManager::minimumScale), int(ToolQRCodeManager::maximumScale));
    m_scale->setSingleStep(1);
    m_scaleLabel = new QLabel;
    m_scaleLabel->setBuddy(m_scale);
    // valueChanged also fires when showOptions() sets the value; the manager then finds it equal
    // and stays silent.
    connect(m_scale, &QSpinBox::valueChanged, model, [model](int value) { model->setScale(value); });
    rows->addRow(m_scaleLabel, m_scale);
    column->addWidget(new OptionSectionView(QStringLiteral("Options"), optionsBox));
    column->addStretch(1);

    m_generate = ToolPageBar::insertAction(this, QStringLiteral("Generate"));
    connect(m_generate, &QPushButton::clicked, model, [model] { model->generate(); });

    connect(model, &ToolQRCodeManager::imageChanged, this, &ToolQRCodeView::showImage);
    connect(model, &ToolQRCodeManager::optionsChanged, this, &ToolQRCodeView::showOptions);
    // The manager may already hold options and an image from before this page existed, and its
    // signals report only later changes.
    showOptions();
    showImage();
}

void ToolQRCodeView::showOptions()
{
    m_level->setCurrentIndex(int(ToolQRCodeManager::allCorrectionLevels().indexOf(m_manager.correctionLevel())));
    m_color->setColor(m_manager.color());
    m_scale->setValue(int(m_manager.scale()));
    m_scaleLabel->setText(QStringLiteral("Scale %1").arg(m_manager.scale()));
}

void ToolQRCodeView::showImage()
{
    const QImage& image = m_manager.image();
    if (image.isNull()) {
        m_image->clear();
        m_image->setMinimumHeight(0);
        return;
    }
    // Fitted to the row without smoothing, so module edges stay sharp.
    const int shownWidth = std::min(
        { maximumImageWidth, m_image->width() > 1 ? m_image->width() : maximumImageWidth, image.width() * 40 });
    const int width = std::max(1, shownWidth - 2 * previewMargin);
    const qreal ratio = devicePixelRatioF();
    // Scaled to device pixels: at a ratio of 2, a width of 376 becomes 752, so the screen does not
    // stretch the pixmap again.
    const QImage code
        = image.scaled(QSize(int(width * ratio), int(width * ratio)), Qt::KeepAspectRatio, Qt::FastTransformation);
    // The code is drawn on a light tile with a quiet margin, so it reads (and scans) on a dark
    // page too; the image itself, and the file saved from it, keep their transparent background.
    const int margin = int(std::lround(previewMargin * ratio));
    QPixmap tile(code.size() + QSize(2 * margin, 2 * margin));
    tile.fill(previewTileColor);
    {
        // The inner block ends the painter before the pixmap is changed and handed to the label.
        QPainter painter(&tile);
        painter.drawImage(QPoint(margin, margin), code);
    }
    // Set only after painting, so the drawing above works in device pixels. With a ratio of 2 the
    // tile is 752 + 2 × 24 = 800 pixels and shows 400 wide.
    tile.setDevicePixelRatio(ratio);
    m_image->setPixmap(tile);
}

void ToolQRCodeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only fits the manager's image to the new width; nothing is encoded again.
    showImage();
}

} // namespace brindlet
