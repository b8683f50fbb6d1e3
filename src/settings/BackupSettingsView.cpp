/*
 * Lays out the backup list and its two buttons and ties them to a BackupSettingsModel that the
 * view owns. Clicks go straight to the model, whose signals come back to rebuild the list, enable
 * Restore and present alerts. m_rows holds the backups in the order of the list's rows and turns a
 * row number into a backup, so the two must be refilled together.
 */
#include "settings/BackupSettingsView.h"

#include "settings/BackupRow.h"
#include "settings/BackupSettingsModel.h"
#include "settings/SettingsForm.h"
#include "ui-kit/TextLabel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace brindlet {

BackupSettingsView::BackupSettingsView(BackupService& service, Database& database, QWidget* parent)
    : QWidget(parent)
    , m_model(new BackupSettingsModel(service, database, this))
    , m_list(new QListWidget(this))
    , m_restore(new QPushButton(QStringLiteral("Restore"), this))
    , m_backUp(new QPushButton(QStringLiteral("Back Up"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    m_list->setObjectName(QStringLiteral("backupList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->setAccessibleName(QStringLiteral("Backups"));
    column->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_restore->setToolTip(QStringLiteral("Replace the library with the selected backup"));
    buttons->addWidget(m_restore);
    m_backUp->setToolTip(QStringLiteral("Copy the library into a new backup in the Documents folder"));
    buttons->addWidget(m_backUp);
    column->addLayout(buttons);
    // A restore is a change like any other: with sync on, the mirror carries it everywhere.
    auto* restoreNote = new plimsworth::TextLabel(
        QStringLiteral("With Folder Sync on, Restore replaces the library on every machine sharing the sync folder."));
    restoreNote->setObjectName(QStringLiteral("restoreNote"));
    restoreNote->setTextStyle(plimsworth::TextStyle::caption);
    restoreNote->setColor(plimsworth::Color::secondaryLabel());
    column->addWidget(restoreNote);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list reports row -1 when nothing is current, which clears the selection. With three
        // backups, rows 0 to 2 select one.
        m_model->setSelected(row >= 0 && row < m_rows.size() ? std::optional(m_rows[row]) : std::nullopt);
    });
    connect(
        m_model, &BackupSettingsModel::selectedChanged, this, [this] { m_restore->setEnabled(m_model->canRestore()); });
    connect(m_model, &BackupSettingsModel::rowsChanged, this, &BackupSettingsView::showRows);
    connect(m_model, &BackupSettingsModel::alertChanged, this, &BackupSettingsView::showAlert);
    connect(m_restore, &QPushButton::clicked, m_model, &BackupSettingsModel::restore);
    connect(m_backUp, &QPushButton::clicked, m_model, &BackupSettingsModel::backUp);

    showRows();
    // selectedChanged comes only when the selection changes, and on a new model it stays empty, so
    // the button's first state is set by hand.
    m_restore->setEnabled(m_model->canRestore());
}

void BackupSettingsView::showRows()
{
    // The selection stays on its record wherever that record now stands.
    const std::optional<Backup> selected = m_model->selected();
    // Without the blocker, clear() would report that no row is current, and the handler would drop
    // the model's selection in the middle of the rebuild.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_rows = m_model->rows();
    int selectedRow = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* item = new QListWidgetItem(m_list);
        auto* row = new BackupRow(m_rows[i]);
        // An item does not take its height from the widget placed on it, so the row's size hint is
        // copied over.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        // The match is by value and not by row: when a newer backup arrives on top, a selection at
        // row 0 is found again at row 1.
        if (selected && m_rows[i] == *selected) {
            selectedRow = i;
        }
    }
    m_list->setCurrentRow(selectedRow);
    // The list's signals are blocked, so the model is told directly. A selected backup that is no
    // longer listed leaves selectedRow at -1, and clearing the selection then disables Restore.
    m_model->setSelected(selectedRow >= 0 ? selected : std::nullopt);
}

void BackupSettingsView::showAlert()
{
    QString title;
    QString detail;
    if (m_model->showsBackupSuccess()) {
        title = QStringLiteral("Back up succeeded");
    } else if (m_model->showsRestoreSuccess()) {
        title = QStringLiteral("Restore succeeded");
    } else if (m_model->failure()) {
        title = QStringLiteral("Something went wrong");
        detail = *m_model->failure();
    }
    if (m_alert != nullptr) {
        // A new outcome replaces the alert still shown; its flag stays with the model.
        if (m_alert->text() == title && m_alert->informativeText() == detail) {
            // The box on screen already says this, so it stays open.
            return;
        }
        // Disconnecting has to come before close(): closing emits finished, and its handler would
        // call dismissAlert() and clear the outcome about to be shown.
        m_alert->disconnect(this);
        m_alert->close();
        m_alert = nullptr;
    }
    // An empty title means the model has no outcome, as after dismissAlert(); an old box is closed
    // by now and no new one follows.
    if (title.isEmpty()) {
        return;
    }
    m_alert = SettingsForm::presentAlert(this, title, detail);
    connect(m_alert, &QMessageBox::finished, this, [this] {
        // The pointer is cleared first because dismissAlert() emits alertChanged, which leads back
        // into showAlert(), and that must not find the finished box and close it again.
        m_alert = nullptr;
        m_model->dismissAlert();
    });
}

} // namespace brindlet
