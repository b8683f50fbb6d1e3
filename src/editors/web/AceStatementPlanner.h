#pragma once

#include "editors/web/EditorColorScheme.h"
#include "editors/web/Events.h"
#include "editors/web/Option.h"

#include <QString>

#include <functional>

namespace brindlet {

class AceEditorHost;
class AceWebView;

// What an embedding view asks of its editor: the text, the settings, the handlers and the
// colour scheme it is shown in.
struct AceEditorInputs {
    QString content;
    Option option;
    Events events;
    ColorScheme colorScheme = ColorScheme::light;
    // The longest text the page takes from the user (0: no limit; AceEditorHost::setMaximumLength).
    qsizetype maximumLength = 0;
};

// Turns an Option into page statements: the whole configuration once when an editor is made,
// then only what changed since (compared with what the host last sent).
class AceStatementPlanner {
public:
    // The theme for a scheme: the option's dark theme when dark, else its light theme.
    static Theme themeFor(const Option& option, ColorScheme scheme);

    // Configures a new host (its page still loading, so everything queues in this order) and
    // hands `view` to Events::onView.
    static void make(AceEditorHost& host, AceWebView* view, const AceEditorInputs& inputs);

    // Brings the host in line with `inputs`. Page text changes are written back through
    // `writeContent` (in place of the caller's onChangeText).
    static void update(
        AceEditorHost& host, const AceEditorInputs& inputs, std::function<void(const QString&)> writeContent);
};

} // namespace brindlet
