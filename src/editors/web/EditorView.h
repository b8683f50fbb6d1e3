#pragma once

#include "editors/web/Events.h"
#include "editors/web/Option.h"
#include "ui-kit/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QProgressBar;
class QVariantAnimation;

namespace brindlet {

class AceEditorView;

// The one way code panes show the code editor. It adds two things to AceEditorView: a language
// given by raw value, which overrides the option's language when it names a mode, and a loading
// state: the editor stays hidden behind a progress indicator until the page reports that it has
// loaded, then fades in over 0.2 s and stays visible.
//
// The text binding is read when the view is made, by reload() and when the page loads again after
// a renderer crash; the user's edits are written to it. Callers whose text changes elsewhere call
// reload().
class EditorView : public QWidget {
    Q_OBJECT
public:
    EditorView(plimsworth::Binding<QString> text, plimsworth::Binding<std::optional<QString>> language,
        const Option& option, const Events& events = {}, QWidget* parent = nullptr);
    ~EditorView() override;

    // The option with its language replaced by the one `language` names; the option's own when
    // `language` is absent or names no mode.
    static Option effectiveOption(const Option& option, const std::optional<QString>& language);

    // Reads the text and language bindings again and shows what they hold.
    void reload();
    // Writes the page's newest text (and caret), if the editor holds some back, through the
    // bindings now: call before the bindings start to mean something else.
    void deliverPendingEdits();
    void setOption(const Option& option);
    const Option& option() const { return m_option; }
    // The longest text the user may paste or type into the editor: the page refuses a longer one
    // itself (the text is never handed over), `refused` is told, and the editor shows what the
    // binding holds again.
    void setMaximumLength(qsizetype length, std::function<void()> refused);

    // Whether the page has reported that it has loaded.
    bool isLoaded() const { return m_loaded; }
    // The editor inside.
    AceEditorView* editor() const { return m_editor; }
    // The indicator shown until the page has loaded.
    QProgressBar* progressIndicator() const { return m_progress; }
    // The veil over the editor while it loads and fades in; hidden afterwards. It takes the
    // clicks only while the page loads, giving the editor the keyboard (the keys typed are held
    // for the page, AceWebView): during the fade they reach the editor.
    QWidget* cover() const { return m_cover; }

signals:
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pageLoaded();
    Events wrappedEvents(const Events& events);

    plimsworth::Binding<QString> m_text;
    plimsworth::Binding<std::optional<QString>> m_language;
    Option m_option;
    Events m_events;
    bool m_loaded = false;
    AceEditorView* m_editor = nullptr;
    QWidget* m_cover = nullptr;
    QProgressBar* m_progress = nullptr;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace brindlet
