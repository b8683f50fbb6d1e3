#pragma once

#include "store/Backup.h"

#include <QLocale>
#include <QWidget>

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

// One backup in the "Backup" tab's list: when it was made, and below it what it holds.
class BackupRow : public QWidget {
    Q_OBJECT
public:
    explicit BackupRow(const Backup& backup, QWidget* parent = nullptr);

    const Backup& backup() const { return m_backup; }

    // The date in the locale's abbreviated date and its time with seconds ("Dec 16, 2026,
    // 3:21:13 PM" in American English), in local time.
    static QString dateText(const QDateTime& date, const QLocale& locale = QLocale());
    // The counts that are present, in the order snippets, folders, tags ("12 snippets • 3 folders
    // • 5 tags"), joined by " • "; empty without any count.
    static QString summary(const Backup& backup);

    plimsworth::TextLabel* dateLabel() const { return m_date; }
    plimsworth::TextLabel* summaryLabel() const { return m_summary; }

private:
    Backup m_backup;
    plimsworth::TextLabel* m_date;
    plimsworth::TextLabel* m_summary;
};

} // namespace brindlet
