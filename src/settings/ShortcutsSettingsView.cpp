/*
 * Fills its one row with the widget made by a factory held in a static slot, or with a disabled
 * label when there is none. The factory is consulted only during construction, so it has to be set
 * before the view is made.
 */
#include "settings/ShortcutsSettingsView.h"

#include <QFormLayout>
#include <QLabel>

namespace brindlet {

namespace {

ShortcutsSettingsView::RecorderFactory& factoryStorage()
{
    static ShortcutsSettingsView::RecorderFactory factory;
    return factory;
}

} // namespace

void ShortcutsSettingsView::setRecorderFactory(RecorderFactory factory)
{
    factoryStorage() = std::move(factory);
}

ShortcutsSettingsView::ShortcutsSettingsView(QWidget* parent)
    : SettingsForm(parent)
{
    QFormLayout* rows = addSection();
    if (const RecorderFactory& factory = factoryStorage()) {
        // The page is passed as the parent for the recorder.
        m_recorder = factory(widget());
    }
    // Covers both an unset factory and one that returned null.
    if (m_recorder == nullptr) {
        auto* missing = new QLabel(QStringLiteral("Not available"), widget());
        missing->setEnabled(false);
        rows->addRow(QStringLiteral("Show expander"), missing);
        return;
    }
    m_recorder->setAccessibleName(QStringLiteral("Show expander"));
    m_recorder->setToolTip(QStringLiteral("Press the keys that open quick insert from anywhere"));
    rows->addRow(QStringLiteral("Show expander"), m_recorder);
}

} // namespace brindlet
