/*
 * Shows the state of a SyncMonitor as rows and lets the user start a sync. Static functions turn
 * the monitor into Row values and footer strings; on every change rebuild() discards the old
 * widgets, makes new ones from those values and has fitRows() set the panel's height. The "Sync
 * Now" spinner has its own flag: syncNow() sets it, and either a change signal or a check queued
 * after the action clears it once no stage is running. The monitor is held by reference and must
 * outlive the panel.
 */
#include "ui-kit/SyncDetailView.h"

#include "foundation/Scheduler.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TextLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace plimsworth {

namespace {

using Indicator = SyncDetailView::Row::Indicator;
using AccountStatus = SyncMonitor::AccountStatus;

QString accountText(AccountStatus status)
{
    switch (status) {
    case AccountStatus::couldNotDetermine:
        return QStringLiteral("Brindlet can\u2019t determine the status of the mirror folder.");
    case AccountStatus::available:
        return QStringLiteral("The mirror folder is available.");
    case AccountStatus::restricted:
        return QStringLiteral("The system denies access to the mirror folder.");
    case AccountStatus::noAccount:
        return QStringLiteral("No mirror folder is set.");
    case AccountStatus::temporarilyUnavailable:
        return QStringLiteral("The mirror folder is temporarily unavailable.");
    }
    // Reached only for a value outside the enumerators. Without a default case, compilers can warn
    // when a new status is not handled.
    return QString();
}

QString dateText(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

// Looks at the kind alone; an error text in the state does not change the indicator.
SyncDetailView::Row::Indicator SyncDetailView::indicator(const SyncMonitor::StageState& state)
{
    switch (state.kind) {
    case SyncMonitor::StageState::Kind::notStarted:
        return Indicator::unknown;
    case SyncMonitor::StageState::Kind::inProgress:
        return Indicator::progress;
    case SyncMonitor::StageState::Kind::succeeded:
        return Indicator::success;
    case SyncMonitor::StageState::Kind::failed:
        return Indicator::failure;
    }
    return Indicator::unknown;
}

std::vector<SyncDetailView::Row> SyncDetailView::availabilityRows(const SyncMonitor& monitor)
{
    Row network { "wifi"_sym, QStringLiteral("Network"), QString(),
        monitor.networkAvailable() == true ? Indicator::success : Indicator::failure };

    // A status of available is not enough: an error from the last status update still makes the
    // row a failure. The subtitle then holds the status, the error and the request to choose a
    // folder, one per line. With no status and no error, only the request is left.
    const bool available
        = monitor.accountStatus() == AccountStatus::available && !monitor.accountStatusUpdateError().has_value();
    QStringList lines;
    if (monitor.accountStatus()) {
        lines << accountText(*monitor.accountStatus());
    }
    if (monitor.accountStatusUpdateError()) {
        lines << *monitor.accountStatusUpdateError();
    }
    if (!available) {
        lines << QStringLiteral("Please choose a folder you can write to with \u201cChoose\u2026\u201d.");
    }
    Row folder { "person.icloud"_sym, QStringLiteral("Mirror Folder"), lines.join(QLatin1Char('\n')),
        available ? Indicator::success : Indicator::failure };
    return { network, folder };
}

std::vector<SyncDetailView::Row> SyncDetailView::statusRows(const SyncMonitor& monitor)
{
    // The error text becomes the subtitle, and without one makeRow() leaves the subtitle label
    // out. Titles are read as Latin-1, so other characters would come out wrong.
    auto stage = [](const QString& symbol, const char* title, const SyncMonitor::StageState& state) {
        return Row { symbol, QString::fromLatin1(title), state.error.value_or(QString()), indicator(state) };
    };
    std::vector<Row> rows { stage("link.icloud"_sym, "Setup", monitor.setupState()),
        stage("icloud.and.arrow.down"_sym, "Import", monitor.importState()),
        stage("icloud.and.arrow.up"_sym, "Export", monitor.exportState()) };
    // This row exists only while there is an error, so the section has three or four rows.
    if (monitor.lastError()) {
        rows.push_back({ "xmark.icloud"_sym, QStringLiteral("Mirror"), *monitor.lastError(), Indicator::failure });
    }
    return rows;
}

QStringList SyncDetailView::footerLines(const SyncMonitor& monitor)
{
    QStringList lines;
    // Only the current state counts, so the line goes away while the import runs again or after it
    // fails.
    if (monitor.importState().kind == SyncMonitor::StageState::Kind::succeeded) {
        lines << QStringLiteral("Downloaded at %1").arg(dateText(monitor.importState().ended));
    }
    if (monitor.exportState().kind == SyncMonitor::StageState::Kind::succeeded) {
        lines << QStringLiteral("Uploaded at %1").arg(dateText(monitor.exportState().ended));
    }
    return lines;
}

// The content widget, the rows layout, the button and the spinner are created without a parent.
// The scroll area takes the content, the column takes the rows layout, and the first rebuild()
// puts the button and spinner into a row of their own.
SyncDetailView::SyncDetailView(std::function<void()> onSyncNow, SyncMonitor& monitor, QWidget* parent)
    : QFrame(parent)
    , m_onSyncNow(std::move(onSyncNow))
    , m_monitor(monitor)
    , m_content(new QWidget)
    , m_rows(new QVBoxLayout)
    , m_syncNow(new QPushButton(SymbolIcons::icon("arrow.clockwise.icloud"_sym), QStringLiteral("Sync Now")))
    , m_progress(new QProgressBar)
{
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(minimumPanelHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 10, 12, 10);
    m_rows->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_rows);
    column->addStretch(1);
    // The content's layout has to be in place before the scroll area takes the widget, or the
    // content may not show.
    scroll->setWidget(m_content);

    // A range of 0 to 0 makes the bar run without showing a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(40, 8);
    m_progress->hide();
    connect(m_syncNow, &QPushButton::clicked, this, &SyncDetailView::syncNow);
    // The flag is cleared before rebuild(), which sets the spinner's visibility from it; the other
    // way round the spinner would stay until the next change.
    connect(&m_monitor, &SyncMonitor::changed, this, [this] {
        if (m_syncingNow && !monitorBusy()) {
            m_syncingNow = false;
        }
        rebuild();
    });
    rebuild();
}

// Setup counts as busy too, so the spinner also waits for it.
bool SyncDetailView::monitorBusy() const
{
    using Kind = SyncMonitor::StageState::Kind;
    return m_monitor.importState().kind == Kind::inProgress || m_monitor.exportState().kind == Kind::inProgress
        || m_monitor.setupState().kind == Kind::inProgress;
}

// Builds the widget and also records the row's texts in m_shown, so the order of calls decides the
// order of shownTexts(). The widget has no parent until the caller adds it to a layout.
QWidget* SyncDetailView::makeRow(const Row& row)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->addWidget(new SymbolView(Image::system(row.symbol), Color::label(), QSize(18, 18)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new TextLabel(row.title));
    m_shown << row.title;
    if (!row.subtitle.isEmpty()) {
        auto* subtitle = new TextLabel(row.subtitle);
        subtitle->setTextStyle(TextStyle::caption);
        subtitle->setColor(Color::secondaryLabel());
        texts->addWidget(subtitle);
        m_shown << row.subtitle;
    }
    layout->addLayout(texts, 1);
    switch (row.indicator) {
    case Indicator::unknown:
        layout->addWidget(new SymbolView(Image::system("circle"_sym), Color::secondaryLabel(), QSize(16, 16)));
        break;
    case Indicator::progress: {
        auto* spinner = new QProgressBar;
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(24, 8);
        layout->addWidget(spinner);
        break;
    }
    case Indicator::failure:
        layout->addWidget(
            new SymbolView(Image::system("exclamationmark.triangle.fill"_sym), Color::systemYellow(), QSize(16, 16)));
        break;
    case Indicator::success:
        layout->addWidget(
            new SymbolView(Image::system("checkmark.circle.fill"_sym), Color::systemGreen(), QSize(16, 16)));
        break;
    }
    return widget;
}

// The header is not recorded in m_shown; only the rows' texts are.
void SyncDetailView::addSection(const QString& header, const std::vector<Row>& rows)
{
    auto* title = new TextLabel(header);
    title->setTextStyle(TextStyle::subheadline);
    title->setColor(Color::secondaryLabel());
    m_rows->addWidget(title);
    for (const Row& row : rows) {
        m_rows->addWidget(makeRow(row));
    }
}

void SyncDetailView::rebuild()
{
    // The button's row is kept (the button may hold the keyboard focus).
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (widget != m_syncNow->parentWidget()) {
                // Deletion waits for the event loop, so a widget is not destroyed while its own
                // code may still be running. Hiding it now keeps it from showing among the new
                // rows until then.
                widget->deleteLater();
                widget->hide();
            }
        }
        // takeAt() hands over the layout item; deleting it leaves the widget alone.
        delete item;
    }
    m_shown.clear();
    addSection(QStringLiteral("Availability"), availabilityRows(m_monitor));
    addSection(QStringLiteral("Status"), statusRows(m_monitor));

    static const char* buttonRowName = "syncNowRow";
    QWidget* buttonRow = m_syncNow->parentWidget();
    // On the first call the button has no parent, so its row is made here. Adding the button to
    // the layout makes the row its parent, and later calls recognise the row by its object name
    // and reuse it.
    if (buttonRow == nullptr || buttonRow->objectName() != QLatin1String(buttonRowName)) {
        buttonRow = new QWidget(m_content);
        buttonRow->setObjectName(QLatin1String(buttonRowName));
        auto* layout = new QHBoxLayout(buttonRow);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->addWidget(m_syncNow);
        layout->addWidget(m_progress);
        layout->addStretch(1);
    }
    // Layout order is the order of adding, so the kept row is put back here, after the status rows
    // and before the footer.
    m_rows->addWidget(buttonRow);
    for (const QString& line : footerLines(m_monitor)) {
        auto* label = new TextLabel(line);
        label->setTextStyle(TextStyle::caption);
        label->setColor(Color::secondaryLabel());
        label->setTextAlignment(Qt::AlignHCenter);
        m_rows->addWidget(label);
        m_shown << line;
    }
    m_progress->setVisible(m_syncingNow);
    fitRows();
    // Rows added to a shown panel show on the next turn; they are measured again then.
    QMetaObject::invokeMethod(this, &SyncDetailView::fitRows, Qt::QueuedConnection);
}

void SyncDetailView::fitRows()
{
    // At least 300 high, and as high as its rows: the settings page scrolls as a whole, so no
    // row hides in a box of its own.
    QLayout* layout = m_content->layout();
    layout->activate();
    const int available = std::max(m_content->width(), width() - 2 * frameWidth());
    // Wrapped labels need more height in a narrow panel, which the plain size hint does not tell.
    // With a frame width of 1, rows of 420 give a panel of 422, while rows of 200 stay at the
    // minimum of 300.
    const int rows = layout->hasHeightForWidth() ? layout->heightForWidth(available) : layout->sizeHint().height();
    setFixedHeight(std::max(minimumPanelHeight, rows + 2 * frameWidth()));
}

void SyncDetailView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // fitRows() changes the height and so causes another resize event; reacting to the width alone
    // keeps that from repeating.
    if (event->size().width() != event->oldSize().width()) {
        fitRows(); // wrapped subtitles take more or fewer lines
    }
}

QStringList SyncDetailView::shownTexts() const
{
    return m_shown;
}

void SyncDetailView::syncNow()
{
    // Set before the action runs: an action that finishes at once may signal the change from
    // inside the call, and the handler must find the flag set to clear it.
    setSyncingNow(true);
    if (m_onSyncNow) {
        m_onSyncNow();
    }
    // The action may run the pass at once or start it; the spinner ends when nothing runs.
    QPointer<SyncDetailView> self(this);
    // Covers an action that ends, or starts nothing, without a change signal. If a stage is still
    // running, the change handler clears the flag later. The guarded pointer is null if the panel
    // is gone by then.
    runOnMainQueue([self] {
        if (self && !self->monitorBusy()) {
            self->setSyncingNow(false);
        }
    });
}

void SyncDetailView::setSyncingNow(bool syncing)
{
    m_syncingNow = syncing;
    m_progress->setVisible(syncing);
}

} // namespace plimsworth
