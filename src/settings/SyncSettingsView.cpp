#include "settings/SyncSettingsView.h"

#include "app/state/Store.h"
#include "snippets/store/Database.h"
#include "ui-kit/SyncDetailView.h"

#include <QCheckBox>
#include <QFormLayout>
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
    rows->addRow(m_switch);
    m_detail = new plimsworth::SyncDetailView(&SyncSettingsView::syncNow);
    addWidget(m_detail);
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) { m_store.setEnablesSync(on); });
    connect(&m_store, &Store::preferenceChanged, this, &SyncSettingsView::show);
    show(m_store.preference());
}

void SyncSettingsView::show(const Preference& preference)
{
    {
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(preference.enablesSync);
    }
    m_detail->setVisible(preference.enablesSync);
}

void SyncSettingsView::syncNow()
{
    Database::shared().save();
}

} // namespace brindlet
