/*
 * Lays out a two-column grid of kit widgets in the constructor and leaves the toasts for later.
 * Each toaster is attached to its own content area during construction; showToasts() then hands
 * each of them one toast. The chips and the panel are kept in members for the accessors, and the
 * whole tree is owned through Qt parents.
 */
#include "DemoScreen.h"

#include "foundation/Metrics.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/BorderedLabel.h"
#include "ui-kit/Color.h"
#include "ui-kit/FlowLayout.h"
#include "ui-kit/NothingView.h"
#include "ui-kit/StarsView.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/ToasterView.h"
#include "ui-kit/ViewModifiers.h"
#include "ui-kit/desktop/VisualEffectView.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace plimsworth;

namespace {

// A tag chip: the tag's colour behind its name.
class Chip final : public QWidget {
public:
    Chip(const QString& name, const QString& hex, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_name(name)
        , m_color(hex)
    {
        // Set before any measuring, since sizeHint() works from font().
        setFont(plimsworth::font(TextStyle::callout));
        // Fixed both ways, so a layout gives the chip its size hint and never stretches it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // paintEvent() needs 8 + 12 + 4 = 24 px before the text and 8 after it, 32 together; the
        // 34 added here leave 2 px spare. The 10 px of height pad the line by 5 above and below.
        return QSize(metrics.horizontalAdvance(m_name) + 20 + 14, metrics.height() + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.toQColor());
        // A radius of half the height turns the ends into half circles, giving a capsule at
        // whatever height the font asks for.
        painter.drawPath(continuousRoundedRect(QRectF(rect()), height() / 2.0));
        const int icon = 12;
        // The icon measures 12 logical pixels; passing the device pixel ratio lets it be rendered
        // sharply on dense screens.
        painter.drawImage(QPointF(8, (height() - icon) / 2.0),
            SymbolIcons::image("tag.fill"_sym, QSize(icon, icon), Qt::white, devicePixelRatioF()));
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(8 + icon + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_name);
    }

private:
    QString m_name;
    Color m_color;
};

// A framed area with a caption, standing for a window's content.
QWidget* area(const QString& caption, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    frame->setMinimumSize(340, 170);
    // A plain child widget paints no background of its own; without this the palette colour set
    // below would not show.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Color::controlBackground().toQColor());
    frame->setPalette(palette);
    roundedBorder(frame, Color::separator(), 10);
    auto* column = new QVBoxLayout(frame);
    auto* label = new TextLabel(caption, frame);
    label->setTextStyle(TextStyle::footnote);
    label->setColor(Color::secondaryLabel());
    // Pushes the caption to the bottom, clear of toasts at the top or in the centre.
    column->addStretch();
    column->addWidget(label, 0, Qt::AlignBottom);
    return frame;
}

TextLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new TextLabel(text, parent);
    label->setTextStyle(TextStyle::headline);
    return label;
}

} // namespace

DemoScreen::DemoScreen(QWidget* parent)
    : QWidget(parent)
    , m_bannerToaster(new Toaster(this))
    , m_progressToaster(new Toaster(this))
{
    setAutoFillBackground(true);
    // The scheme is read once, when the screen is built.
    setPalette(Appearance::palette(Appearance::shared().scheme()));
    auto* grid = new QGridLayout(this);
    const int large = static_cast<int>(Metrics::Spacing::large);
    grid->setContentsMargins(large, large, large, large);
    grid->setHorizontalSpacing(large);
    grid->setVerticalSpacing(static_cast<int>(Metrics::Spacing::small));

    // Left column: toasts over content areas.
    grid->addWidget(heading(QStringLiteral("Banner toast"), this), 0, 0);
    QWidget* bannerArea = area(QStringLiteral("The banner slides in at the top of the view it covers."), this);
    // One toaster per area, so both toasts can be up together, each over its own view.
    plimsworth::toaster(bannerArea, *m_bannerToaster);
    grid->addWidget(bannerArea, 1, 0);
    grid->addWidget(heading(QStringLiteral("Progress toast"), this), 2, 0);
    QWidget* progressArea = area(QStringLiteral("The progress indicator sits in the centre."), this);
    plimsworth::toaster(progressArea, *m_progressToaster);
    grid->addWidget(progressArea, 3, 0);

    // Right column: chips, then the rounded panel.
    grid->addWidget(heading(QStringLiteral("Tag chips in a flow layout"), this), 0, 1);
    m_chips = new QWidget(this);
    // Installed on m_chips, so the chips, created without a parent, become children of m_chips
    // when they are added.
    auto* flow = new FlowLayout(Qt::AlignLeft | Qt::AlignTop, Metrics::Spacing::small, m_chips);
    const QStringList names { QStringLiteral("swift"), QStringLiteral("regex"), QStringLiteral("sql"),
        QStringLiteral("shell"), QStringLiteral("json"), QStringLiteral("networking"), QStringLiteral("ui"),
        QStringLiteral("testing"), QStringLiteral("snippets"), QStringLiteral("markdown"), QStringLiteral("git"),
        QStringLiteral("css") };
    for (int i = 0; i < names.size(); ++i) {
        // The remainder starts the colours over should there be more names than colours.
        flow->addWidget(new Chip(names[i], Color::flatHexes()[i % Color::flatHexes().size()]));
    }
    // A fixed width makes the chips wrap; 340 also matches the minimum width of the areas on the
    // left.
    m_chips->setFixedWidth(340);
    grid->addWidget(m_chips, 1, 1, Qt::AlignTop);

    grid->addWidget(heading(QStringLiteral("Rounded panel"), this), 2, 1);
    // Has no parent yet: the panel made from it below takes it in.
    auto* panelContent = new QWidget;
    auto* column = new QVBoxLayout(panelContent);
    const int medium = static_cast<int>(Metrics::Spacing::medium);
    column->setContentsMargins(medium, medium, medium, medium);
    column->setSpacing(static_cast<int>(Metrics::Spacing::small));
    column->addWidget(new BorderedLabel(QStringLiteral("iCloud"), QStringLiteral("Synced a moment ago"),
        Image::system("icloud"_sym), Color::systemBlue(), panelContent));
    // Without a second text the label shows its title alone, unlike the one above.
    column->addWidget(new BorderedLabel(QStringLiteral("Backups"), std::nullopt,
        Image::system("checkmark.circle.fill"_sym), Color::systemGreen(), panelContent));
    // A value of 3.5 out of 5 exercises the half star.
    auto* stars = new StarsView(3.5, 5, Metrics::Spacing::extraSmall, panelContent);
    stars->setColor(Color::systemOrange());
    column->addWidget(stars, 0, Qt::AlignLeft);
    column->addWidget(new NothingView(
        QStringLiteral("No Snippets"), QStringLiteral("Drop files here to import them"), "tray"_sym, panelContent));
    panelContent->setGeometry(0, 0, 0, 0); // grows with the panel
    m_panel = VisualEffectView::rounded(panelContent, VisualEffectView::Material::popover, 12);
    m_panel->setParent(this);
    m_panel->setFixedSize(340, 300);
    // Spans rows 3 and 4. At 300 px the panel is taller than the 170 px minimum of the area beside
    // it, and the second row takes the difference instead of stretching row 3.
    grid->addWidget(m_panel, 3, 1, 2, 1, Qt::AlignTop);
    // Row 4 holds nothing but the panel's overhang, so surplus height collects at the bottom.
    grid->setRowStretch(4, 1);
}

// The toasters and widgets have this screen as their ancestor, so QObject deletes them.
DemoScreen::~DemoScreen() = default;

void DemoScreen::showToasts()
{
    Toaster::Banner banner;
    // The banner has just a title and an image; its other settings keep their defaults.
    banner.title = QStringLiteral("Copied");
    banner.image = Image::system("doc.on.doc"_sym);
    m_bannerToaster->show(banner);
    m_progressToaster->show(Toaster::Progress { QStringLiteral("Loading snippets…") });
}
