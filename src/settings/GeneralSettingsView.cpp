/*
 * Keeps the rows and the store in step in both directions: a toggle or a pick writes to the store,
 * and the store's preferenceChanged signal brings the values back through show(). Launch at login
 * is not part of the preference, so it is read from the system when the view is built, at each
 * show event and after a failed switch. Values set by code go in under a QSignalBlocker, so that
 * showing a value never writes it back. The update action sits in one static slot shared by all
 * instances.
 */
#include "settings/GeneralSettingsView.h"

#include "foundation/LaunchAtLogin.h"
#include "preferences/Store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace brindlet {

namespace {

// A function-local static is built on first use, so the setter and the views find a valid, at
// first empty, function whichever runs first.
std::function<void()>& checkForUpdatesAction()
{
    static std::function<void()> action;
    return action;
}

} // namespace

void GeneralSettingsView::setCheckForUpdates(std::function<void()> action)
{
    checkForUpdatesAction() = std::move(action);
}

GeneralSettingsView::GeneralSettingsView(Store& store, QWidget* parent)
    : SettingsForm(parent)
    , m_store(store)
{
    QWidget* content = widget();
    m_rows = addSection(QStringLiteral("General"));
    m_launchAtLogin = new QCheckBox(QStringLiteral("Launch at login"), content);
    m_rows->addRow(m_launchAtLogin);
    m_showsInMenuBar = new QCheckBox(QStringLiteral("Show in status menu bar"), content);
    m_showsInMenuBar->setToolTip(QStringLiteral("An icon in the system tray opens the quick note"));
    m_rows->addRow(m_showsInMenuBar);
    m_hideDock = new QCheckBox(QStringLiteral("Hide in Dock"), content);
    m_hideDock->setToolTip(
        QStringLiteral("Leave the taskbar once the main window is closed, while the tray icon is shown"));
    m_rows->addRow(m_hideDock);
    m_appearance = new QComboBox(content);
    for (const auto& [title, value] :
        { std::pair { "System", Preference::Appearance::system }, std::pair { "Dark", Preference::Appearance::dark },
            std::pair { "Light", Preference::Appearance::light } }) {
        m_appearance->addItem(QString::fromLatin1(title), int(value));
    }
    m_rows->addRow(QStringLiteral("Appearance"), m_appearance);

    m_checkForUpdates = new QPushButton(QStringLiteral("Check for Updates"));
    // Read once, when the view is built; the click handler looks the action up again at each
    // click.
    m_checkForUpdates->setEnabled(bool(checkForUpdatesAction()));
    addWidget(m_checkForUpdates, Qt::AlignLeft);

    connect(m_launchAtLogin, &QCheckBox::toggled, this, &GeneralSettingsView::switchLaunchAtLogin);
    connect(m_showsInMenuBar, &QCheckBox::toggled, this, [this](bool on) {
        // Copy, change one field, write the whole back: the other fields keep what the store holds
        // at this moment, not what it held when the tab was built.
        Preference preference = m_store.preference();
        preference.showsInMenuBar = on;
        m_store.setPreference(preference);
    });
    connect(m_hideDock, &QCheckBox::toggled, this, [this](bool on) { m_store.setHideDock(on); });
    // activated comes only from a user's choice, not from setCurrentIndex(), and also when the
    // current entry is picked again.
    connect(m_appearance, &QComboBox::activated, this, [this](int index) {
        Preference preference = m_store.preference();
        preference._appearance = Preference::Appearance(m_appearance->itemData(index).toInt());
        m_store.setPreference(preference);
    });
    connect(m_checkForUpdates, &QPushButton::clicked, this, [] {
        if (const auto& action = checkForUpdatesAction()) {
            action();
        }
    });

    connect(&m_store, &Store::preferenceChanged, this, &GeneralSettingsView::show);
    show(m_store.preference());
    showLaunchAtLogin();
}

bool GeneralSettingsView::showsHideDockRow() const
{
    // Asks the layout rather than the check box, so the answer holds even while the tab itself is
    // not on screen.
    return m_rows->isRowVisible(m_hideDock);
}

void GeneralSettingsView::show(const Preference& preference)
{
    {
        const QSignalBlocker blocker(m_showsInMenuBar);
        m_showsInMenuBar->setChecked(preference.showsInMenuBar);
    }
    // The row comes back with the value stored while it was away.
    if (preference.showsInMenuBar) {
        const QSignalBlocker blocker(m_hideDock);
        m_hideDock->setChecked(m_store.hideDock());
    }
    m_rows->setRowVisible(m_hideDock, preference.showsInMenuBar);
    const QSignalBlocker blocker(m_appearance);
    // A value without an entry gives -1 from findData(), which leaves the picker with nothing
    // selected.
    m_appearance->setCurrentIndex(m_appearance->findData(int(preference.appearance())));
}

void GeneralSettingsView::showEvent(QShowEvent* event)
{
    SettingsForm::showEvent(event);
    showLaunchAtLogin();
}

void GeneralSettingsView::showLaunchAtLogin()
{
    const QSignalBlocker blocker(m_launchAtLogin);
    m_launchAtLogin->setChecked(plimsworth::LaunchAtLogin::isEnabled());
}

void GeneralSettingsView::switchLaunchAtLogin(bool on)
{
    QString error;
    if (!plimsworth::LaunchAtLogin::setEnabled(on, &error)) {
        // The signals are blocked in there, so putting the check mark back does not call this
        // method a second time.
        showLaunchAtLogin(); // the switch shows what the desktop will do
        presentAlert(this, QStringLiteral("Something went wrong"), error);
    }
}

} // namespace brindlet
