#pragma once

#include "store/Backup.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace brindlet {

class BackupService;
class BackupSettingsModel;
class Database;

// The "Backup" tab: the backups newest first, and "Restore" (the selected one) and "Back Up" at
// the trailing edge below. The list follows the service live; each action ends in an alert.
class BackupSettingsView : public QWidget {
    Q_OBJECT
public:
    // `service` and `database` must outlive the view.
    BackupSettingsView(BackupService& service, Database& database, QWidget* parent = nullptr);

    BackupSettingsModel* model() const { return m_model; }
    QListWidget* list() const { return m_list; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* backUpButton() const { return m_backUp; }
    // The alert shown now, if any.
    QMessageBox* alert() const { return m_alert; }

private:
    void showRows();
    void showAlert();

    BackupSettingsModel* m_model;
    QListWidget* m_list;
    QPushButton* m_restore;
    QPushButton* m_backUp;
    QList<Backup> m_rows;
    QPointer<QMessageBox> m_alert;
};

} // namespace brindlet
