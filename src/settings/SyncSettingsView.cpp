#include "settings/SyncSettingsView.h"

#include "foundation/SyncMonitor.h"
#include "foundation/UserDefaults.h"
#include "preferences/Store.h"
#include "store/Database.h"
#include "store/Mirror.h"
#include "ui-kit/SyncDetailView.h"
#include "ui-kit/TextLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace brindlet {

SyncSettingsView::SyncSettingsView(Store& store, QWidget* parent)
    : SettingsForm(parent)
    , m_store(store)
{
    QFormLayout* rows = addSection();
    // The stored switch is the one the cloud mirror used; here it mirrors through a folder.
    m_switch = new QCheckBox(QStringLiteral("Enable Folder Sync"), widget());
    m_switch->setToolTip(QStringLiteral("Keep a copy of the library in step through a folder"));
    m_choose = new QPushButton(QStringLiteral("Choose\u2026"), widget());
    m_choose->setToolTip(QStringLiteral("Choose the folder the library is mirrored through"));
    auto* line = new QHBoxLayout;
    line->addWidget(m_switch, 1);
    line->addWidget(m_choose);
    rows->addRow(line);
    m_folder = new plimsworth::TextLabel(QString(), widget());
    m_folder->setTextStyle(plimsworth::TextStyle::caption);
    m_folder->setColor(plimsworth::Color::secondaryLabel());
    rows->addRow(m_folder);
    m_detail = new plimsworth::SyncDetailView([this] { syncNow(m_store.database()); });
    addWidget(m_detail);

    folderChooser = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Choose Mirror Folder"), current);
    };
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        m_store.setEnablesSync(on);
        if (on) {
            // The mirror is set up when the rebuild runs; until then the panel shows the chosen
            // folder and the setup as pending, not the state of sync being off.
            Mirror::showPendingSetup(
                plimsworth::SyncMonitor::shared(), Mirror::folderSetting(plimsworth::UserDefaults::standard()));
        }
    });
    connect(m_choose, &QPushButton::clicked, this, &SyncSettingsView::chooseFolder);
    connect(&m_store, &Store::preferenceChanged, this, &SyncSettingsView::show);
    show(m_store.preference());
    showFolder();
}

void SyncSettingsView::show(const Preference& preference)
{
    {
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(preference.enablesSync);
    }
    m_detail->setVisible(preference.enablesSync);
}

void SyncSettingsView::showFolder()
{
    const QString folder = Mirror::folderSetting(plimsworth::UserDefaults::standard());
    m_folder->setText(folder.isEmpty() ? QStringLiteral("No mirror folder is chosen.")
                                       : QStringLiteral("Mirror folder: %1").arg(QDir::toNativeSeparators(folder)));
}

void SyncSettingsView::chooseFolder()
{
    plimsworth::UserDefaults& defaults = plimsworth::UserDefaults::standard();
    const QString current = Mirror::folderSetting(defaults);
    const QString chosen = folderChooser ? folderChooser(current.isEmpty() ? QDir::homePath() : current) : QString();
    if (chosen.isEmpty() || QDir::cleanPath(chosen) == current) {
        return;
    }
    // What is typed so far goes through the old mirror before the new one takes over.
    Database& database = m_store.database();
    database.save();
    Mirror::setFolderSetting(defaults, QDir::cleanPath(chosen));
    database.attachMirror();
    showFolder();
}

void SyncSettingsView::syncNow(Database& database)
{
    database.save();
    if (Mirror* mirror = database.mirror()) {
        mirror->requestPass(true); // in the background; the panel shows it until it ends
    }
}

} // namespace brindlet
