#include "settings/BackupRow.h"

#include "ui-kit/Color.h"
#include "ui-kit/TextLabel.h"

#include <QVBoxLayout>

namespace brindlet {

BackupRow::BackupRow(const Backup& backup, QWidget* parent)
    : QWidget(parent)
    , m_backup(backup)
    , m_date(new plimsworth::TextLabel(dateText(backup.date), this))
    , m_summary(new plimsworth::TextLabel(summary(backup), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    m_date->setMaxLines(1);
    column->addWidget(m_date);
    m_summary->setTextStyle(plimsworth::TextStyle::caption);
    m_summary->setColor(plimsworth::Color::secondaryLabel());
    m_summary->setMaxLines(1);
    // An empty summary still keeps its line, so every row has the same height.
    m_summary->setMinimumHeight(m_summary->fontMetrics().height());
    column->addWidget(m_summary);
    setAccessibleName(m_date->text() + QStringLiteral(", ") + m_summary->text());
}

QString BackupRow::dateText(const QDateTime& date, const QLocale& locale)
{
    // The locale's long date without its weekday and with short month names, and its long time
    // without the time zone.
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    if (const qsizetype weekday = dateFormat.indexOf(QStringLiteral("dddd")); weekday >= 0) {
        // The weekday and what separates it from the next field.
        qsizetype end = weekday + 4;
        while (end < dateFormat.size() && !QStringLiteral("dMy").contains(dateFormat[end])) {
            ++end;
        }
        dateFormat.remove(weekday, end - weekday);
    }
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t')); // the time zone
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), dateFormat.trimmed()) + QStringLiteral(", ")
        + locale.toString(local.time(), timeFormat.trimmed());
}

QString BackupRow::summary(const Backup& backup)
{
    QStringList parts;
    if (backup.snippetCount) {
        parts << QString::number(*backup.snippetCount) + QStringLiteral(" snippets");
    }
    if (backup.folderCount) {
        parts << QString::number(*backup.folderCount) + QStringLiteral(" folders");
    }
    if (backup.tagCount) {
        parts << QString::number(*backup.tagCount) + QStringLiteral(" tags");
    }
    return parts.join(QStringLiteral(" \u2022 "));
}

} // namespace brindlet
