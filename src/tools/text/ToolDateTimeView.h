#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class QAbstractButton;
class QCalendarWidget;
class QDateTime;
class QGridLayout;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimeEdit;

namespace brindlet {

class ToolDateTimeManager;

// The Date Time tool's page: the style switch ("Compact", "Graphical") and the date picker, the
// "Timestamp" field, the "Formats" (ISO 8601, Complete, Short, Custom with its pattern) and the
// "Components" of the moment. Whichever of picker and timestamp field has the keyboard focus
// leads; the other follows.
class ToolDateTimeView : public QWidget {
    Q_OBJECT
public:
    explicit ToolDateTimeView(ToolDateTimeManager& manager, QWidget* parent = nullptr);
    ~ToolDateTimeView() override;

    QAbstractButton* styleButton(int index) const;
    QStackedWidget* pickers() const { return m_pickers; }
    QDateTimeEdit* compactPicker() const { return m_compact; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QTimeEdit* clock() const { return m_clock; }
    QLineEdit* timestampField() const { return m_timestamp; }
    QLineEdit* patternField() const { return m_pattern; }
    // The value shown on the row titled `title` ("ISO 8601", "Custom", "Year", ...), or a null
    // string when the row is absent.
    QString value(const QString& title) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addRow(QGridLayout* grid, const QString& title);
    void followFocus(QWidget* now);
    void showDate();
    void showForms();
    void pickerChanged(const QDateTime& local);

    ToolDateTimeManager& m_manager;
    QList<QAbstractButton*> m_styleButtons;
    QStackedWidget* m_pickers = nullptr;
    QDateTimeEdit* m_compact = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QTimeEdit* m_clock = nullptr;
    QLineEdit* m_timestamp = nullptr;
    QLineEdit* m_pattern = nullptr;
    QLabel* m_custom = nullptr;
    QMap<QString, QLabel*> m_values;
    // The application's focus changes, followed until the page starts to go: its widgets move
    // the focus as they are destroyed, after the page's members.
    QMetaObject::Connection m_focusFollowing;
};

} // namespace brindlet
