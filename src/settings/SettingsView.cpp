/*
 * Pairs a row of checkable buttons with a stack of pages, tied together by position: a button's id
 * in the group, its place in m_tabs and its page's index are the same number. Clicks go from the
 * button group straight to the stack, while shortcuts and callers go through setCurrentTab(),
 * which moves both. The single window is held by a QPointer that clears itself when closing
 * deletes the window, so the next showWindow() builds a new one.
 */
#include "settings/SettingsView.h"

#include "preferences/Store.h"
#include "settings/BackupSettingsView.h"
#include "settings/EditorSettingsView.h"
#include "settings/GeneralSettingsView.h"
#include "settings/SectionHeaderStyle.h"
#include "settings/ShortcutsSettingsView.h"
#include "settings/SyncSettingsView.h"
#include "store/BackupService.h"
#include "store/Database.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/WindowCloseKeys.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

using plimsworth::operator""_sym;

namespace {

QPointer<QWidget>& windowStorage()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

SettingsView::SettingsView(QWidget* parent)
    : SettingsView(Store::shared(), BackupService::shared(), Database::shared(), parent)
{
}

SettingsView::SettingsView(Store& store, BackupService& backups, Database& database, QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_group(new QButtonGroup(this))
{
    setMaximumWidth(400);
    setMinimumHeight(300);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 4);
    bar->setSpacing(2);
    bar->addStretch(1);
    column->addLayout(bar);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    column->addWidget(line);
    column->addWidget(m_pages, 1);

    addTab(QStringLiteral("General"), "gearshape"_sym, new GeneralSettingsView(store));
    addTab(QStringLiteral("Text Editing"), "square.and.pencil"_sym, new EditorSettingsView(store));
    addTab(QStringLiteral("Sync"), "cloud"_sym, new SyncSettingsView(store));
    addTab(QStringLiteral("Shortcuts"), "keyboard"_sym, new ShortcutsSettingsView);
    addTab(QStringLiteral("Backup"), "archivebox.fill"_sym, new BackupSettingsView(backups, database));
    // Each button goes in before the trailing stretch, which keeps the order of the tabs; the
    // stretch then added at the front centres the row.
    for (QToolButton* tab : m_tabs) {
        bar->insertWidget(bar->count() - 1, tab);
    }
    bar->insertStretch(0, 1);

    // The Sync tab's title carries the section title's font.
    plimsworth::TextLabel styled;
    // The style works on a label, so a temporary one is dressed and only its font is taken.
    Text::sectionHeaderStyle(styled);
    // The index follows the order of the addTab() calls above and has to change with it.
    m_tabs[2]->setFont(styled.font());

    connect(m_group, &QButtonGroup::idClicked, m_pages, &QStackedWidget::setCurrentIndex);
    // Adding the number of tabs before the remainder keeps it from going negative. With five tabs,
    // back from 0 gives (0 - 1 + 5) % 5 = 4, and forward from 4 gives 10 % 5 = 0.
    const auto move = [this](int by) { setCurrentTab((currentTab() + by + int(m_tabs.size())) % int(m_tabs.size())); };
    for (const QKeySequence& next :
        { QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) }) {
        connect(new QShortcut(next, this), &QShortcut::activated, this, [move] { move(+1); });
    }
    // Qt reports Tab with Shift held as Key_Backtab, so the shortcut names that key.
    for (const QKeySequence& previous :
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp) }) {
        connect(new QShortcut(previous, this), &QShortcut::activated, this, [move] { move(-1); });
    }
    setCurrentTab(0);
}

void SettingsView::addTab(const QString& title, const QString& symbol, QWidget* page)
{
    auto* tab = new QToolButton(this);
    tab->setText(title);
    tab->setIcon(plimsworth::SymbolIcons::icon(symbol));
    tab->setIconSize(QSize(24, 24));
    tab->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tab->setCheckable(true);
    tab->setAutoRaise(true);
    tab->setFocusPolicy(Qt::StrongFocus);
    tab->setMinimumWidth(64);
    // The id is taken before the button is appended, so it equals the index that both the button
    // and its page are about to get.
    m_group->addButton(tab, int(m_tabs.size()));
    m_tabs.append(tab);
    // The stack becomes the page's parent and deletes it with the view.
    m_pages->addWidget(page);
}

int SettingsView::currentTab() const
{
    return m_pages->currentIndex();
}

void SettingsView::setCurrentTab(int index)
{
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    // The group is exclusive, so checking this button unchecks the former one. Checking from code
    // does not emit idClicked, hence the page is switched separately below.
    m_tabs[index]->setChecked(true);
    m_pages->setCurrentIndex(index);
}

void SettingsView::showWindow()
{
    QPointer<QWidget>& window = windowStorage();
    // Null before the first use and again after the window has been closed, since closing deletes
    // it.
    if (window == nullptr) {
        auto* view = new SettingsView;
        makeWindow(*view);
        window = view;
    }
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void SettingsView::makeWindow(SettingsView& view)
{
    // Changing this flag can hide a view that is already visible, so the caller shows it
    // afterwards, as showWindow() does.
    view.setWindowFlag(Qt::Window);
    view.setWindowTitle(QStringLiteral("Settings"));
    view.setAttribute(Qt::WA_DeleteOnClose);
    view.resize(400, 600);
    // Centred within the available area, which leaves out panels and taskbars. With no primary
    // screen the position is left to the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = view.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        view.move(frame.topLeft());
    }
    // A shortcut being recorded takes Esc for itself first.
    plimsworth::WindowCloseKeys::install(&view);
}

QWidget* SettingsView::settingsWindow()
{
    return windowStorage();
}

} // namespace brindlet
