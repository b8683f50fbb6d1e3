/*
 * Lays out the page and keeps it in step with the manager, which holds the picture, the switches
 * and the saving state. User actions call the manager, and its change signals lead back to
 * `reload`, which copies that state into the widgets. The layout works separately: a resize calls
 * `arrange`, which turns two box layouts when the width crosses the value of `rowWidth`. The
 * constructor ends with one `reload`, since the manager may already hold a picture when the page
 * is made.
 */
#include "tools/generators/ToolGenerateAssetCatalogView.h"

#include "foundation/NumberFormatting.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/generators/AssetCatalogDropArea.h"
#include "tools/generators/DropService.h"
#include "tools/generators/ToolGenerateAssetCatalogManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brindlet {

ToolGenerateAssetCatalogView::ToolGenerateAssetCatalogView(ToolGenerateAssetCatalogManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    auto* content = new QWidget;
    auto* left = new QVBoxLayout;
    m_dropArea = new AssetCatalogDropArea(content);
    left->addWidget(m_dropArea, 0, Qt::AlignHCenter);
    m_size = new QLabel(content);
    left->addWidget(m_size, 0, Qt::AlignHCenter);

    // This column runs down while the row runs across, the pair of directions `arrange` uses for a
    // wide page. `arrange` tests the row's direction alone, so the two must change together.
    m_right = new QBoxLayout(QBoxLayout::TopToBottom);
    m_right->setSpacing(8);
    m_tabs = new QTabWidget(content);
    // The fixed size also gives the tabs their final width at once, which `rowWidth` reads before
    // the first layout pass.
    m_tabs->setFixedSize(300, 300);
    auto* appIcon = new QWidget(m_tabs);
    auto* switches = new QFormLayout(appIcon);
    m_iPhone = new QCheckBox(QStringLiteral("iPhone"), appIcon);
    m_iPad = new QCheckBox(QStringLiteral("iPad"), appIcon);
    m_mac = new QCheckBox(QStringLiteral("Mac"), appIcon);
    switches->addRow(m_iPhone);
    switches->addRow(m_iPad);
    switches->addRow(m_mac);
    m_tabs->addTab(appIcon, QStringLiteral("AppIcon"));
    m_right->addWidget(m_tabs, 0, Qt::AlignHCenter);
    m_generate = new QPushButton(QStringLiteral("Generate"), content);
    // Keeps a plain Return from pressing the button if the page sits in a dialog.
    m_generate->setAutoDefault(false);
    m_generate->setMinimumHeight(m_generate->sizeHint().height() + 8);
    m_generate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    m_generate->setToolTip(QStringLiteral("Generate AppIcon.appiconset (Ctrl+Return)"));
    m_right->addWidget(m_generate, 0, Qt::AlignHCenter);

    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setSpacing(columnSpacing);
    m_row->addLayout(left);
    m_row->addLayout(m_right);
    auto* centred = new QHBoxLayout;
    // Equal stretches on both sides centre the row; the pair in the page layout does the same
    // vertically.
    centred->addStretch(1);
    centred->addLayout(m_row);
    centred->addStretch(1);
    auto* page = new QVBoxLayout(content);
    page->addStretch(1);
    page->addLayout(centred);
    page->addStretch(1);
    // A window too small even for the stacked columns scrolls instead of laying one over the other.
    View::scrollingPage(this, content);
    // Has to follow the page layout: `rowWidth` goes through the row's parent widget to that
    // widget's layout, and the row has a parent only once it is nested there.
    arrange();

    // The shortcut answers only while the focus is in this page, so another page in the same
    // window can use the same keys.
    auto* selectShortcut = new QShortcut(QKeySequence::Open, this);
    selectShortcut->setContext(Qt::WidgetWithChildrenShortcut);

    ToolGenerateAssetCatalogManager* model = &manager;
    // The window is looked up when the user acts, since the page may be placed in one only after
    // construction.
    const auto select = [this, model] { model->selectImage(window()); };
    connect(m_dropArea, &AssetCatalogDropArea::selectRequested, this, select);
    connect(selectShortcut, &QShortcut::activated, this, select);
    // The callback captures the manager and not the page, so it does not need the page when the
    // picture arrives.
    connect(m_dropArea, &AssetCatalogDropArea::dropped, this, [model](const QMimeData* mimeData) {
        DropService::shared().loadImage(*mimeData, model, [model](const QImage& image) { model->setImage(image); });
    });
    connect(m_generate, &QPushButton::clicked, this, [this, model] { model->save(window()); });
    // One toggle writes all three states, because the manager takes the options as a whole: iPhone
    // and Mac ticked give { true, false, true }.
    const auto writeOptions = [this, model] {
        model->setOptions({ m_iPhone->isChecked(), m_iPad->isChecked(), m_mac->isChecked() });
    };
    for (QCheckBox* toggle : { m_iPhone, m_iPad, m_mac }) {
        connect(toggle, &QCheckBox::toggled, this, writeOptions);
    }
    connect(&manager, &ToolGenerateAssetCatalogManager::imageChanged, this, &ToolGenerateAssetCatalogView::reload);
    connect(&manager, &ToolGenerateAssetCatalogManager::optionsChanged, this, &ToolGenerateAssetCatalogView::reload);
    // A set is written on a worker: the indicator over the picture while it lasts.
    m_busy = new BusyIndicatorOverlay(m_dropArea);
    // Set by hand once, because the signal reports only changes and a save may already be running.
    m_busy->setWorking(manager.isSaving());
    connect(&manager, &ToolGenerateAssetCatalogManager::savingChanged, m_busy, &BusyIndicatorOverlay::setWorking);
    connect(&manager, &ToolGenerateAssetCatalogManager::savingChanged, this, &ToolGenerateAssetCatalogView::reload);
    reload();
}

int ToolGenerateAssetCatalogView::rowWidth() const
{
    // Built from fixed and minimum widths, so the result does not depend on the current
    // arrangement. With side margins of 9 and a picture area at least 200 wide it is 9 + 200 + 20
    // + 300 + 9 = 538; a page of 538 is then side by side and one of 537 is stacked.
    const QMargins margins = m_row->parentWidget()->layout()->contentsMargins();
    return margins.left() + m_dropArea->minimumWidth() + columnSpacing + m_tabs->width() + margins.right();
}

void ToolGenerateAssetCatalogView::arrange()
{
    // Side by side when the page is wide enough for both columns; otherwise the switches and
    // "Generate" go below the picture, side by side, so both stay in view on a short window.
    const bool sideBySide = width() >= rowWidth();
    // A resize that stays on the same side of the threshold leaves the layouts alone.
    if (sideBySide == (m_row->direction() == QBoxLayout::LeftToRight)) {
        return;
    }
    m_row->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_right->setDirection(sideBySide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In a column the items are centred across it; in a row they align at the top, so the button
    // is level with the tab's upper edge.
    m_right->setAlignment(m_generate, sideBySide ? Qt::AlignHCenter : Qt::AlignTop);
    m_right->setAlignment(m_tabs, sideBySide ? Qt::AlignHCenter : Qt::AlignTop);
}

bool ToolGenerateAssetCatalogView::isSideBySide() const
{
    return m_row->direction() == QBoxLayout::LeftToRight;
}

void ToolGenerateAssetCatalogView::resizeEvent(QResizeEvent* event)
{
    arrange();
    QWidget::resizeEvent(event);
}

void ToolGenerateAssetCatalogView::reload()
{
    const QImage& image = m_manager.image();
    m_dropArea->setImage(image);
    m_size->setVisible(!image.isNull());
    if (!image.isNull()) {
        // The size is in pixels divided by the picture's device pixel ratio: 1024 by 1024 pixels
        // at ratio 2 gives 512 by 512.
        const QSizeF points = image.deviceIndependentSize();
        m_size->setText(plimsworth::formattedString(points.width()) + QStringLiteral(" x ")
            + plimsworth::formattedString(points.height()));
    }
    m_generate->setEnabled(!image.isNull() && !m_manager.isSaving());
    const AssetCatalogGenerator::Options& options = m_manager.options();
    const std::pair<QCheckBox*, bool> states[] = { { m_iPhone, options.generatesAppIconiPhone },
        { m_iPad, options.generatesAppIconiPad }, { m_mac, options.generatesAppIconMac } };
    for (const auto& [toggle, on] : states) {
        // Without the blocker, the first changed box would run `writeOptions` while the later
        // boxes still show their old state, and that old state would be written back to the
        // manager.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    }
}

} // namespace brindlet
