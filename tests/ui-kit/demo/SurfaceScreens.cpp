/*
 * Builds three screens for trying the kit by hand: assorted views, a catalogue of apps, and
 * desktop services. Each constructor creates its widgets and wires them so that the outcome of an
 * action appears in a caption on the same screen. The views screen routes its menu, sheet and
 * colour choice into such captions; the catalogue fills the image cache before its list exists;
 * the system screen queries windows and the element under the pointer at once, then again on
 * request.
 */
#include "SurfaceScreens.h"

#include "foundation/Metrics.h"
#include "foundation/image/ImageCache.h"
#include "foundation/image/ImageStorage.h"
#include "ui-kit/AccentColorsView.h"
#include "ui-kit/Color.h"
#include "ui-kit/DismissButton.h"
#include "ui-kit/GifView.h"
#include "ui-kit/HUDView.h"
#include "ui-kit/InjectedValues.h"
#include "ui-kit/MacNavigationBar.h"
#include "ui-kit/MoreAppsView.h"
#include "ui-kit/RoundedCorner.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/WebGradient.h"
#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/CGWindow.h"
#include "ui-kit/desktop/MenuHandler.h"
#include "ui-kit/desktop/Process.h"

#include "support/TinyGif.h"

#include <QBuffer>
#include <QCursor>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace plimsworth;

namespace {

// Identifies one injected value. Its static member is the single store behind each Injected<int>
// made from demoCounter, so a change outlives the screen: one opened later in the same process
// starts from the last number, not from 3.
struct DemoCounterKey {
    using Value = int;
    static inline Value sharedValue = 3;
};
constexpr auto demoCounter = InjectedKeyPath<int>::of<DemoCounterKey>();

TextLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new TextLabel(text, parent);
    label->setTextStyle(TextStyle::headline);
    return label;
}

// Secondary text that wraps. Used for fixed hints as well as for results that come from outside
// the program.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Command output, window titles and JSON must appear literally; QLabel would otherwise guess
    // and could render them as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The colour goes through a style sheet as #AARRGGBB; the default name() would drop its alpha.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Color::secondaryLabel().toQColor().name(QColor::HexArgb)));
    return label;
}

// A spinning quarter: four frames of a 16 x 16 square whose coloured quarter goes round.
std::shared_ptr<QMovie> spinningQuarter()
{
    const QByteArray bytes = testsupport::tinyGif(
        QSize(16, 16), 4,
        { QColor(0xe8, 0x43, 0x93), QColor(0x34, 0x98, 0xdb), QColor(0xf1, 0xc4, 0x0f), QColor(0x2e, 0xcc, 0x71) },
        [](int frame, int x, int y) {
            // Numbers the quarters 0 top left, 1 top right, 2 bottom left, 3 bottom right.
            const int quarter = (x < 8 ? 0 : 1) + (y < 8 ? 0 : 2);
            // Visiting them as 0, 1, 3, 2 goes clockwise; plain counting would jump across the
            // diagonal.
            static const int order[4] = { 0, 1, 3, 2 };
            // Colour 0 is the background, and the moving quarter takes 1, 2, 3, 1 over the four
            // frames. In frame 2 the pixel (12, 12) lies in quarter 3, which is order[2], so it
            // gets colour 1 + 2 = 3.
            return order[frame] == quarter ? 1 + frame % 3 : 0;
        },
        25);
    // On the heap because the movie keeps reading frames from it after this function returns, and
    // QMovie does not own its device.
    auto* buffer = new QBuffer;
    buffer->setData(bytes);
    auto movie = std::make_shared<QMovie>(buffer, QByteArray("gif"));
    // Ties the buffer's life to the movie's, so the last shared pointer to go frees both.
    buffer->setParent(movie.get());
    return movie;
}

QPixmap gradientTile(WebGradient gradient, QSize size)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined contents; clearing it keeps the area outside the rounded corners
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The gradient's points are relative to the shape, so it spans the tile whatever the size.
    painter.setBrush(QBrush(gradient.gradient()));
    painter.drawPath(RoundedCorner(8, NSRectCorner::all()).path(QRectF(QPointF(0, 0), QSizeF(size))));
    return pixmap;
}

QToolButton* symbolButton(const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(SymbolIcons::icon(symbol));
    button->setAutoRaise(true);
    button->setToolTip(name);
    // A button with just an icon has no text for a screen reader to announce.
    button->setAccessibleName(name);
    return button;
}

} // namespace

// ViewsScreen --------------------------------------------------------------------------------

ViewsScreen::ViewsScreen(QWidget* parent)
    : QWidget(parent)
    , m_menu(std::make_unique<MenuHandler>())
{
    auto* grid = new QGridLayout(this);
    const int large = static_cast<int>(Metrics::Spacing::large);
    grid->setContentsMargins(large, large, large, large);
    grid->setHorizontalSpacing(large);
    grid->setVerticalSpacing(static_cast<int>(Metrics::Spacing::small));
    // Made before the bar and the menu, whose actions write to it.
    m_status = caption(QStringLiteral("Choose from the bar's menu, or open the sheet."), this);

    // A navigation bar whose trailing button pops up a closure menu.
    QToolButton* more = nullptr;
    // The bar gets functions that build its leading and trailing buttons; they are created without
    // a parent, for the bar to place.
    m_bar = new MacNavigationBar(
        QStringLiteral("Library Views"),
        [this] {
            auto* back = symbolButton("chevron.left"_sym, QStringLiteral("Back"), nullptr);
            back->setText(QStringLiteral("Snippets"));
            back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            connect(back, &QToolButton::clicked, this, [this] { m_status->setText(QStringLiteral("Back")); });
            return back;
        },
        [&more] {
            // Hands the button out through a reference to a local variable. This works because the
            // bar builds it within its own constructor: were the call put off, the connect() below
            // would get a null pointer and the reference would dangle.
            more = symbolButton("plus"_sym, QStringLiteral("More"), nullptr);
            return more;
        },
        this);
    m_menu->add(QStringLiteral("Duplicate"), SymbolIcons::icon("doc.on.doc"_sym),
        [this] { m_status->setText(QStringLiteral("Ran “Duplicate”.")); });
    m_menu->add(QStringLiteral("Rename"), std::nullopt, [this] { m_status->setText(QStringLiteral("Ran “Rename”.")); });
    m_menu->add(QStringLiteral("Open Sheet…"), std::nullopt, [this] { openSheet(); });
    // The pointer is captured by value, since the local variable is gone by the time of a click.
    connect(more, &QToolButton::clicked, this, [this, more] { m_menu->popUp(more, m_bar); });
    grid->addWidget(m_bar, 0, 0, 1, 3);
    grid->addWidget(m_status, 1, 0, 1, 2);
    auto* sheetButton = new QPushButton(QStringLiteral("Open Sheet…"), this);
    connect(sheetButton, &QPushButton::clicked, this, [this] { openSheet(); });
    grid->addWidget(sheetButton, 1, 2, Qt::AlignRight);

    // Animated image, shown larger than it is.
    grid->addWidget(heading(QStringLiteral("Animated image"), this), 2, 0);
    m_gif = new GifView(spinningQuarter(), QSize(16, 16), this);
    // Scales the 16 px picture to 64, four times its size; the fixed 90 px box leaves a margin
    // around it.
    m_gif->update(QSize(64, 64));
    m_gif->setFixedSize(90, 90);
    grid->addWidget(m_gif, 3, 0, Qt::AlignLeft | Qt::AlignTop);

    // Cards rounded at chosen corners.
    grid->addWidget(heading(QStringLiteral("Rounded corners"), this), 2, 1);
    auto* cards = new QWidget(this);
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<NSRectCorner, WebGradient> corners[] = {
        { NSRectCorner { NSRectCorner::topLeft, NSRectCorner::topRight }, WebGradient::winterNeva },
        { NSRectCorner { NSRectCorner::topLeft, NSRectCorner::bottomRight }, WebGradient::ripeMalinka },
        { NSRectCorner::all(), WebGradient::dustyGrass },
    };
    // The same radius is applied to each card, so the cards differ by the set of corners and the
    // gradient.
    for (const auto& [set, gradient] : corners) {
        auto* card = new WebGradientView(gradient, cards);
        card->setFixedSize(80, 80);
        cornerRadius(card, 20, set);
        cardRow->addWidget(card);
    }
    grid->addWidget(cards, 3, 1, Qt::AlignLeft | Qt::AlignTop);

    // The HUD over some content.
    grid->addWidget(heading(QStringLiteral("HUD"), this), 2, 2);
    auto* hudBackdrop = new WebGradientView(WebGradient::morpheusDen, this);
    hudBackdrop->setFixedSize(120, 90);
    m_hud = new HUDView(QSizeF(80, 80), hudBackdrop);
    // Centred by hand, as the backdrop has no layout: (120 − 80) / 2 = 20 and (90 − 80) / 2 = 5.
    m_hud->move(20, 5);
    grid->addWidget(hudBackdrop, 3, 2, Qt::AlignLeft | Qt::AlignTop);

    // Accent colours.
    grid->addWidget(heading(QStringLiteral("Accent colour"), this), 4, 0, 1, 3);
    auto* chosen = caption(QStringLiteral("No colour chosen"), this);
    // The view keeps its selection through this binding: the getter reads m_hex, and the setter
    // must store the new value there, or the next read would return the old one. An empty optional
    // means that nothing is chosen.
    m_accent = new AccentColorsView(
        Binding<std::optional<QString>>([this] { return m_hex; },
            [this, chosen](const std::optional<QString>& hex) {
                m_hex = hex;
                chosen->setText(hex ? QStringLiteral("Chosen: %1").arg(*hex) : QStringLiteral("No colour chosen"));
            }),
        this);
    m_accent->setFixedHeight(110);
    grid->addWidget(m_accent, 5, 0, 1, 3);
    grid->addWidget(chosen, 6, 0, 1, 3);

    // Gradients: every case; choosing one shows its JSON form.
    grid->addWidget(heading(QStringLiteral("Gradients"), this), 7, 0, 1, 3);
    auto* gradients = new QListWidget(this);
    gradients->setViewMode(QListView::IconMode);
    gradients->setIconSize(QSize(64, 40));
    // Each cell is larger than the 64 × 40 icon to leave room for the name beneath it.
    gradients->setGridSize(QSize(104, 70));
    // Icon mode lets items be dragged about by default; this pins them.
    gradients->setMovement(QListView::Static);
    // Flows the items again when the list is resized, not just when it is first laid out.
    gradients->setResizeMode(QListView::Adjust);
    gradients->setWrapping(true);
    gradients->setFrameShape(QFrame::NoFrame);
    for (const WebGradient gradient : WebGradient::allCases()) {
        // Passing the list as parent also inserts the item into it.
        auto* item = new QListWidgetItem(QIcon(gradientTile(gradient, QSize(64, 40))), gradient.name(), gradients);
        // The visible name may contain spaces and is no key for a lookup, so the case name travels
        // with the item.
        item->setData(Qt::UserRole, gradient.caseName());
    }
    auto* json = caption(QString(), this);
    connect(gradients, &QListWidget::currentItemChanged, this, [json](QListWidgetItem* item) {
        // The signal carries null when no item is current, for example after the list is emptied;
        // the caption then keeps its text.
        if (item != nullptr) {
            // The lookup can be dereferenced directly, because the stored string came from
            // caseName() of a listed gradient.
            const WebGradient gradient = *WebGradient::fromCaseName(item->data(Qt::UserRole).toString());
            json->setText(QStringLiteral("JSON: %1").arg(QString::fromUtf8(Json::encode(gradient))));
        }
    });
    // Comes after the connection, so that this first selection already fills the JSON caption.
    gradients->setCurrentRow(0);
    grid->addWidget(gradients, 8, 0, 1, 3);
    grid->addWidget(json, 9, 0, 1, 3);
    // The list of gradients gets the surplus height; the rows above keep their natural size.
    grid->setRowStretch(8, 1);
}

// Defined here, where MenuHandler is a complete type, as the std::unique_ptr holding it needs for
// deletion.
ViewsScreen::~ViewsScreen() = default;

// Opens the sheet and returns at once, without waiting for it to close. The returned pointer is
// valid only until then, because the dialog deletes itself on closing; each call makes a new one.
QWidget* ViewsScreen::openSheet()
{
    auto* sheet = new QDialog(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(QStringLiteral("Sheet"));
    // Blocks input to the window it belongs to and leaves unrelated windows usable.
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    // The empty second argument leaves the leading side of the bar without a button.
    column->addWidget(new MacNavigationBar(
        QStringLiteral("Sheet"), {}, [] { return new DismissButton; }, sheet));
    column->addWidget(caption(QStringLiteral("Click × or press Escape to close this sheet."), sheet));
    sheet->resize(360, 120);
    // Escape and closing the window both reject a QDialog, so one connection covers them.
    connect(sheet, &QDialog::rejected, this, [this] { m_status->setText(QStringLiteral("The sheet was dismissed.")); });
    sheet->show();
    return sheet;
}

// CatalogueScreen ----------------------------------------------------------------------------

CatalogueScreen::CatalogueScreen(QWidget* parent)
    : QWidget(parent)
{
    // Puts a drawn icon for each app into the shared cache's storage before the list is created,
    // so that the images are there when it looks. A cache without storage skips this step.
    ImageCache& cache = ImageCache::shared();
    if (cache.storage() != nullptr) {
        const QList<WebGradient>& gradients = WebGradient::allCases();
        for (int i = 0; i < TallowmereApp::all().size(); ++i) {
            const TallowmereApp& app = TallowmereApp::all()[i];
            QImage icon(100, 100, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            // Steps through the gradients three at a time so that neighbours differ clearly. With
            // 26 gradients, app 9 wraps to 27 % 26 = 1; as 3 and 26 share no factor, a gradient
            // repeats only after 26 apps.
            painter.fillRect(icon.rect(), QBrush(gradients[(i * 3) % gradients.size()].gradient()));
            QFont font = painter.font();
            font.setPixelSize(54);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            // The capitalised first letter of the name stands in for artwork.
            painter.drawText(icon.rect(), Qt::AlignCenter, app.name.left(1).toUpper());
            // The painter must let go of the image before it is saved.
            painter.end();
            // Filed under the key derived from the app's icon address, the one a lookup for that
            // address uses.
            durrowcache::saveImage(*cache.storage(), icon, ImageCache::key(*app.iconAddress()));
        }
    }
    auto* column = new QVBoxLayout(this);
    m_opened = caption(QStringLiteral("Click a row or press Return on it."), this);
    // The list is given what to do with a chosen link; here the address is merely displayed and
    // nothing is opened.
    m_list = new MoreAppsView(
        [this](const QUrl& url) { m_opened->setText(QStringLiteral("Would open %1").arg(url.toString())); }, cache,
        this);
    column->addWidget(m_list, 1);
    column->addWidget(m_opened);
}

// SystemScreen -------------------------------------------------------------------------------

SystemScreen::SystemScreen(QWidget* parent)
    : QWidget(parent)
    , m_windows(new QTreeWidget(this))
    , m_element(caption(QString(), this))
    , m_command(new QLineEdit(QStringLiteral("uname -sr"), this))
    , m_output(caption(QString(), this))
    , m_domain(new QLineEdit(QStringLiteral("com.example.App"), this))
    , m_key(new QLineEdit(QStringLiteral("AccentColor"), this))
    , m_defaultsResult(caption(QString(), this))
    , m_injectedEditor(new QSpinBox(this))
    , m_injectedReader(caption(QString(), this))
{
    auto* column = new QVBoxLayout(this);
    const int large = static_cast<int>(Metrics::Spacing::large);
    column->setContentsMargins(large, large, large, large);

    column->addWidget(heading(QStringLiteral("Windows on screen"), this));
    m_windows->setHeaderLabels(
        { QStringLiteral("Owner"), QStringLiteral("Title"), QStringLiteral("Frame"), QStringLiteral("Id") });
    // The list is flat, so the space for expand arrows is dropped.
    m_windows->setRootIsDecorated(false);
    m_windows->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_windows->setMinimumHeight(140);
    // The window list takes the spare height of the column.
    column->addWidget(m_windows, 1);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    connect(refresh, &QPushButton::clicked, this, &SystemScreen::refreshWindows);
    column->addWidget(refresh, 0, Qt::AlignLeft);

    column->addWidget(heading(QStringLiteral("Accessibility element under the pointer"), this));
    auto* readButton = new QPushButton(QStringLiteral("Read Element"), this);
    connect(readButton, &QPushButton::clicked, this, &SystemScreen::readElement);
    column->addWidget(readButton, 0, Qt::AlignLeft);
    column->addWidget(m_element);

    column->addWidget(heading(QStringLiteral("Run a command"), this));
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(m_command, 1);
    auto* run = new QPushButton(QStringLiteral("Run"), this);
    connect(run, &QPushButton::clicked, this, &SystemScreen::runCommand);
    // Return in the field does the same as the button.
    connect(m_command, &QLineEdit::returnPressed, this, &SystemScreen::runCommand);
    commandRow->addWidget(run);
    column->addLayout(commandRow);
    // Lets the output be selected and copied.
    m_output->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_output);

    column->addWidget(heading(QStringLiteral("Read a default"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Domain"), m_domain);
    form->addRow(QStringLiteral("Key"), m_key);
    column->addLayout(form);
    auto* readDefaultsButton = new QPushButton(QStringLiteral("Read String"), this);
    connect(readDefaultsButton, &QPushButton::clicked, this, &SystemScreen::readDefaults);
    column->addWidget(readDefaultsButton, 0, Qt::AlignLeft);
    column->addWidget(m_defaultsResult);

    column->addWidget(heading(QStringLiteral("One injected value, two holders"), this));
    auto* injectedRow = new QHBoxLayout;
    m_injectedEditor->setRange(0, 99);
    // Set before the signal is connected, so showing the current value does not write it back.
    m_injectedEditor->setValue(Injected<int>(demoCounter).wrappedValue());
    m_injectedEditor->setAccessibleName(QStringLiteral("Injected value"));
    connect(m_injectedEditor, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        // Writes through one holder and reads through another created afterwards. The caption
        // therefore shows what the shared store holds, not the number the spin box passed in:
        // entering 7 reads 7 only if the write got through.
        Injected<int> writer(demoCounter);
        writer = value;
        m_injectedReader->setText(QStringLiteral("The other holder reads %1").arg(*Injected<int>(demoCounter)));
    });
    injectedRow->addWidget(m_injectedEditor);
    injectedRow->addWidget(m_injectedReader, 1);
    column->addLayout(injectedRow);
    // Filled in by hand, because setValue() above ran before there was a handler to do it.
    m_injectedReader->setText(QStringLiteral("The other holder reads %1").arg(*Injected<int>(demoCounter)));

    // Both run once now, so the screen does not open with blank results.
    refreshWindows();
    readElement();
}

// Lists the windows anew, replacing the previous rows. Runs from the constructor and from the
// Refresh button.
void SystemScreen::refreshWindows()
{
    m_windows->clear();
    // The two options are combined as flags: windows on screen, minus those of the desktop itself.
    const QList<CGWindow> windows = CGWindow::list(optionOnScreenOnly | excludeDesktopElements);
    for (const CGWindow& window : windows) {
        const QRectF frame = window.frame;
        // Creating an item with the tree as parent appends it, and the tree owns it; that is why
        // the pointer is not kept.
        new QTreeWidgetItem(m_windows,
            { window.ownerName, window.name,
                QStringLiteral("%1, %2  %3 × %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()),
                QString::number(window.number) });
    }
    // A row of explanation, so an empty result does not look like a list that failed to load.
    if (windows.isEmpty()) {
        new QTreeWidgetItem(m_windows, { QStringLiteral("No windows listed (no window manager, or not X11)") });
    }
}

// Describes the accessibility element at the pointer's position at the time of the call. After a
// click on the button that is normally the button itself; the call in the constructor takes
// wherever the pointer happens to be.
void SystemScreen::readElement()
{
    const QPoint pointer = QCursor::pos();
    const std::optional<AXUIElement> element
        = AXUIElement::element(pointer.x(), pointer.y(), AXUIElement::systemWide());
    // Finding nothing is an ordinary outcome, explained in the caption; returning here keeps the
    // code below from using an empty optional.
    if (!element) {
        m_element->setText(QStringLiteral(
            "None: nothing under the pointer publishes accessibility, or the accessibility bus is not running."));
        return;
    }
    const QSizeF size = element->size().value_or(QSizeF());
    // Attributes may be missing: an absent role shows as "?", an absent title as empty quotes.
    m_element->setText(QStringLiteral("%1 “%2”, process %3, size %4 × %5")
                           .arg(element->value<QString>(QStringLiteral("AXRole")).value_or(QStringLiteral("?")),
                               element->value<QString>(QStringLiteral("AXTitle")).value_or(QString()))
                           .arg(element->pid())
                           .arg(size.width())
                           .arg(size.height()));
}

// Passes the typed line to the shell and shows either its output or the error. The call returns
// the finished output, so the window does not respond until the command ends.
void SystemScreen::runCommand()
{
    try {
        const QString output = Process::run(QStringLiteral("/bin/sh"), m_command->text());
        // A command such as "true" prints nothing; the placeholder shows that it did run.
        m_output->setText(output.isEmpty() ? QStringLiteral("(no output)") : output);
    } catch (const ProcessError& error) {
        // Trimmed, since error text from a command often ends in a line break.
        m_output->setText(QStringLiteral("Error: %1").arg(error.localizedDescription().trimmed()));
    }
}

void SystemScreen::readDefaults()
{
    // Built anew for each press, so the domain and key are taken from the fields as they stand.
    const Defaults defaults { QString(), m_domain->text(), m_key->text() };
    const QString value = defaults.readString();
    // The result is a plain string, so a stored empty value looks the same as a missing one;
    // quotes around other values make spaces at their ends visible.
    m_defaultsResult->setText(value.isEmpty() ? QStringLiteral("(empty: no value, or no `defaults` tool)")
                                              : QStringLiteral("“%1”").arg(value));
}
