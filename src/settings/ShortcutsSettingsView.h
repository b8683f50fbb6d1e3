#pragma once

#include "settings/SettingsForm.h"

#include <functional>

namespace brindlet {

// The "Shortcuts" tab: one row, "Show expander", recording the key combination of the global
// "quickInsert" shortcut. The recorder stores and grabs a new combination at once and its clear
// button removes it; the application keeps no copy of its own.
class ShortcutsSettingsView : public SettingsForm {
    Q_OBJECT
public:
    // Makes the recorder of the "quickInsert" shortcut (set at start-up by the application).
    using RecorderFactory = std::function<QWidget*(QWidget* parent)>;
    static void setRecorderFactory(RecorderFactory factory);

    explicit ShortcutsSettingsView(QWidget* parent = nullptr);

    // nullptr when no factory was set.
    QWidget* recorder() const { return m_recorder; }

private:
    QWidget* m_recorder = nullptr;
};

} // namespace brindlet
