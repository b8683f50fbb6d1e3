/*
 * Builds the date page and passes changes between its widgets and the manager in both directions.
 * A picker edit goes through pickerChanged to setDate, a typed timestamp or pattern straight to
 * its setter; the manager's signals come back to showDate and showForms, which redraw from the
 * manager alone. Signal blockers, text comparisons and textEdited keep a redraw from counting as
 * an edit. followFocus tells the manager whether the timestamp field is being typed in, and the
 * destructor clears that again since the manager can outlive the page.
 */
#include "tools/text/ToolDateTimeView.h"

#include "foundation/NumberFormatting.h"
#include "settings/SectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/text/ToolDateTimeManager.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextStyle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

namespace brindlet {

using Manager = ToolDateTimeManager;

namespace {

QLabel* valueLabel()
{
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

QTimeZone zoneOf(const Manager& manager)
{
    return manager.timeZone().isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(manager.timeZone().toUtf8());
}

} // namespace

ToolDateTimeView::ToolDateTimeView(Manager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    Manager* model = &manager;

    // The style switch and the picker.
    auto* styles = new QButtonGroup(this);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(0);
    switchRow->addStretch(1);
    for (const Manager::DatePickerStyle style :
        { Manager::DatePickerStyle::compact, Manager::DatePickerStyle::graphical }) {
        auto* button = new QPushButton(Manager::title(style));
        button->setCheckable(true);
        button->setChecked(style == model->datePickerStyle());
        // The enum value serves as the button's id, its place in m_styleButtons and the page index
        // in m_pickers: compact is 0 and graphical is 1. Buttons and pages must be added in that
        // order.
        styles->addButton(button, int(style));
        switchRow->addWidget(button);
        m_styleButtons.append(button);
    }
    switchRow->addStretch(1);

    m_compact = new QDateTimeEdit;
    m_compact->setCalendarPopup(true);
    QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    // A short format such as M/d/yy becomes M/d/yyyy. One that has yyyy already is skipped,
    // because replacing each yy in it would give eight letters.
    if (!dateFormat.contains(QStringLiteral("yyyy"))) {
        dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy")); // four-digit years
    }
    m_compact->setDisplayFormat(dateFormat + QStringLiteral("  HH:mm"));
    // QDateTimeEdit starts in 1752 by default, which would cut off earlier moments; 100 is the
    // earliest year it takes.
    m_compact->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    m_calendar = new QCalendarWidget;
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumDate(QDate(100, 1, 1));
    m_clock = new QTimeEdit;
    m_clock->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* graphical = new QWidget;
    auto* graphicalRow = new QHBoxLayout(graphical);
    graphicalRow->setContentsMargins(0, 0, 0, 0);
    graphicalRow->addWidget(m_calendar);
    graphicalRow->addWidget(m_clock, 0, Qt::AlignTop);
    auto* compact = new QWidget;
    auto* compactRow = new QHBoxLayout(compact);
    compactRow->setContentsMargins(0, 0, 0, 0);
    compactRow->addStretch(1);
    compactRow->addWidget(m_compact);
    compactRow->addStretch(1);
    m_pickers = new QStackedWidget;
    m_pickers->addWidget(compact);
    m_pickers->addWidget(graphical);
    m_pickers->setCurrentIndex(int(model->datePickerStyle()));
    auto* pickerBox = new QWidget;
    auto* pickerColumn = new QVBoxLayout(pickerBox);
    pickerColumn->setContentsMargins(0, 0, 0, 0);
    pickerColumn->setSpacing(12);
    pickerColumn->addLayout(switchRow);
    pickerColumn->addWidget(m_pickers, 0, Qt::AlignHCenter);

    // The timestamp.
    m_timestamp = new QLineEdit(model->timestamp());
    m_timestamp->setPlaceholderText(QStringLiteral("Timestamp"));
    m_timestamp->setAccessibleName(QStringLiteral("Timestamp"));
    auto* timestamp = new SectionView(QStringLiteral("Timestamp"), std::nullopt, std::nullopt, m_timestamp);

    // The forms.
    auto* formsBox = new QWidget;
    auto* forms = new QGridLayout(formsBox);
    forms->setContentsMargins(0, 0, 0, 0);
    forms->setColumnStretch(1, 1);
    // The titles double as keys of m_values. showForms finds the labels by the same strings, so a
    // title must be changed in both places.
    for (const QString& title : { QStringLiteral("ISO 8601"), QStringLiteral("Complete"), QStringLiteral("Short") }) {
        addRow(forms, title);
    }
    m_pattern = new QLineEdit(model->dateFormat());
    m_pattern->setAlignment(Qt::AlignRight);
    m_pattern->setAccessibleName(QStringLiteral("Custom date pattern"));
    m_pattern->setMaximumWidth(320);
    m_custom = valueLabel();
    m_custom->setStyleSheet(
        QStringLiteral("color: %1;").arg(plimsworth::Color::secondaryLabel().toQColor().name(QColor::HexArgb)));
    auto* customBox = new QWidget;
    auto* customColumn = new QVBoxLayout(customBox);
    customColumn->setContentsMargins(0, 0, 0, 0);
    customColumn->addWidget(m_pattern, 0, Qt::AlignRight);
    customColumn->addWidget(m_custom);
    const int customRow = forms->rowCount();
    forms->addWidget(new QLabel(QStringLiteral("Custom")), customRow, 0, Qt::AlignTop);
    forms->addWidget(customBox, customRow, 1);
    m_values.insert(QStringLiteral("Custom"), m_custom);
    auto* formats = new SectionView(QStringLiteral("Formats"), std::nullopt, std::nullopt, formsBox);

    // The components.
    auto* componentsBox = new QWidget;
    auto* componentRows = new QGridLayout(componentsBox);
    componentRows->setContentsMargins(0, 0, 0, 0);
    componentRows->setColumnStretch(1, 1);
    for (const char* title : { "Year", "Month", "Day", "Hour", "Minute", "Second", "Weekday", "Week of year",
             "Week of month", "Is leap year" }) {
        addRow(componentRows, QString::fromLatin1(title));
    }
    auto* components = new SectionView(QStringLiteral("Components"), std::nullopt, std::nullopt, componentsBox);

    auto* column = View::scrollingColumn(this);
    column->addWidget(pickerBox);
    column->addWidget(timestamp);
    column->addWidget(formats);
    column->addWidget(components);
    column->addStretch(1);

    showDate();
    showForms();

    // idClicked comes from user clicks alone, so the setChecked call in the answer below does not
    // come back here.
    connect(styles, &QButtonGroup::idClicked, this,
        [model](int id) { model->setDatePickerStyle(Manager::DatePickerStyle(id)); });
    connect(model, &Manager::datePickerStyleChanged, this, [this] {
        const int index = int(m_manager.datePickerStyle());
        m_styleButtons.at(index)->setChecked(true);
        m_pickers->setCurrentIndex(index);
    });
    connect(m_compact, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& local) { pickerChanged(local); });
    // Calendar and clock each hold half of the moment, so a change in either is sent together with
    // what the other shows.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
        [this] { pickerChanged(QDateTime(m_calendar->selectedDate(), m_clock->time())); });
    connect(m_clock, &QTimeEdit::timeChanged, this,
        [this](QTime time) { pickerChanged(QDateTime(m_calendar->selectedDate(), time)); });
    // textEdited is not emitted for setText, so a timestamp written by the manager is not taken
    // for typing.
    connect(m_timestamp, &QLineEdit::textEdited, model, &Manager::setTimestamp);
    connect(model, &Manager::timestampChanged, this, [this] {
        // Setting an equal text would still move the cursor to the end while the user types in the
        // middle.
        if (m_timestamp->text() != m_manager.timestamp()) {
            m_timestamp->setText(m_manager.timestamp());
        }
    });
    connect(model, &Manager::dateChanged, this, [this] {
        showDate();
        showForms();
    });
    connect(m_pattern, &QLineEdit::textEdited, model, &Manager::setDateFormat);
    connect(model, &Manager::dateFormatChanged, this, [this] {
        if (m_pattern->text() != m_manager.dateFormat()) {
            m_pattern->setText(m_manager.dateFormat());
        }
    });
    // A changed pattern reaches the forms through this signal, after the debounce, and not through
    // dateFormatChanged.
    connect(model, &Manager::formatterChanged, this, &ToolDateTimeView::showForms);
    m_focusFollowing
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

ToolDateTimeView::~ToolDateTimeView()
{
    // Child widgets are deleted after this body, and losing the focus then would call followFocus
    // on a page already half destroyed.
    disconnect(m_focusFollowing);
    // A focus left on the timestamp field would keep the manager from updating the timestamp text
    // when the date changes.
    m_manager.setFocus(Manager::FocusElement::none);
}

QAbstractButton* ToolDateTimeView::styleButton(int index) const
{
    return m_styleButtons.value(index);
}

QLabel* ToolDateTimeView::addRow(QGridLayout* grid, const QString& title)
{
    // An empty grid already counts one row, so the first entry lands in row 1 and row 0 stays
    // empty.
    const int row = grid->rowCount();
    auto* value = valueLabel();
    grid->addWidget(new QLabel(title), row, 0);
    grid->addWidget(value, row, 1);
    m_values.insert(title, value);
    return value;
}

QString ToolDateTimeView::value(const QString& title) const
{
    const QLabel* label = m_values.value(title);
    return label ? label->text() : QString();
}

void ToolDateTimeView::followFocus(QWidget* now)
{
    // Anything outside the timestamp field and the pickers, including no focus at all, counts as
    // none. The focus can sit on a widget inside a picker, so those are tested by ancestry.
    Manager::FocusElement focus = Manager::FocusElement::none;
    if (now == m_timestamp) {
        focus = Manager::FocusElement::timestampTextField;
    } else if (now && m_pickers->isAncestorOf(now)) {
        focus = Manager::FocusElement::datePicker;
    }
    m_manager.setFocus(focus);
}

// Reads the picker's date and time as a wall clock in the manager's zone, because the edits
// themselves work in local time. A reading with no valid moment in that zone changes nothing.
void ToolDateTimeView::pickerChanged(const QDateTime& shown)
{
    // The picker shows whole minutes: keep the seconds the moment had.
    const QDateTime local(shown.date(), shown.time(), zoneOf(m_manager));
    if (!local.isValid()) {
        return;
    }
    // fmod takes the sign of the date, so moments before 1970 need 60 added: -90 gives -30, then
    // 30. For 1705311045.5 it gives 45.5, and moving the picker one hour on yields 1705314600 +
    // 45.5, so seconds and fraction survive.
    const double within = std::fmod(m_manager.date(), 60.0);
    const double seconds = double(local.toSecsSinceEpoch() / 60 * 60) + (within < 0 ? within + 60.0 : within);
    m_manager.setDate(seconds);
}

void ToolDateTimeView::showDate()
{
    const QDateTime local
        = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_manager.date() * 1000.0)), zoneOf(m_manager));
    const QDateTime shown(local.date(), local.time()); // in the edits' own local time
    // Without the blockers the setters would report back through pickerChanged; the calendar, set
    // before the clock, would then send the new date with the old time.
    const QSignalBlocker compact(m_compact);
    const QSignalBlocker calendar(m_calendar);
    const QSignalBlocker clock(m_clock);
    m_compact->setDateTime(shown);
    m_calendar->setSelectedDate(shown.date());
    m_clock->setTime(shown.time());
}

void ToolDateTimeView::showForms()
{
    m_values.value(QStringLiteral("ISO 8601"))->setText(m_manager.iso8601());
    m_values.value(QStringLiteral("Complete"))->setText(m_manager.complete());
    m_values.value(QStringLiteral("Short"))->setText(m_manager.shortText());
    m_custom->setText(m_manager.custom());
    const Manager::Components parts = m_manager.components();
    const auto show = [this](const char* title, std::optional<int> value) {
        QLabel* label = m_values.value(QString::fromLatin1(title));
        // A component ICU could not give shows as an empty label, while the leap year row reads No
        // in that case.
        label->setText(value ? plimsworth::formattedString(*value) : QString());
    };
    show("Year", parts.year);
    show("Month", parts.month);
    show("Day", parts.day);
    show("Hour", parts.hour);
    show("Minute", parts.minute);
    show("Second", parts.second);
    show("Weekday", parts.weekday);
    show("Week of year", parts.weekOfYear);
    show("Week of month", parts.weekOfMonth);
    m_values.value(QStringLiteral("Is leap year"))
        ->setText(parts.isLeapYear ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void ToolDateTimeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // focusChanged reports changes only, so a field that had the focus before the page was shown
    // is picked up here.
    followFocus(QApplication::focusWidget());
    m_manager.schedulePatternUpdate();
}

} // namespace brindlet
