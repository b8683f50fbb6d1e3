#pragma once

#include "editors/web/AceStatementPlanner.h"

#include <QWidget>

#include <optional>

namespace brindlet {

class AceWebView;

// The code editor as an embeddable widget: shows `content` with `option`, follows the colour
// scheme it is shown in (Option::darkTheme or Option::lightTheme), and writes the user's edits
// back into its content. Every code-editing surface uses it:
//
//     auto* editor = new AceEditorView(text, store.preference().editor, events, parent);
//     connect(editor, &AceEditorView::contentChanged, model, &Model::setText);   // user edits
//     editor->setContent(formatted);        // sends the text once; the same text again sends nothing
//     editor->setOption(newOption);         // sends only the settings that changed
//
// Events::onChangeText is used only until the first update: edits reach the caller through
// contentChanged.
class AceEditorView : public QWidget {
    Q_OBJECT
public:
    explicit AceEditorView(
        const QString& content, const Option& option, const Events& events = {}, QWidget* parent = nullptr);
    ~AceEditorView() override;

    QString content() const { return m_inputs.content; }
    void setContent(const QString& content);
    const Option& option() const { return m_inputs.option; }
    void setOption(const Option& option);
    void setEvents(const Events& events);
    // The longest text the user may give the page (0, the default: no limit); the page refuses a
    // longer one and tells Events::onTextTooLong.
    void setMaximumLength(qsizetype length);
    // Forces a colour scheme; nullopt (the default) follows the application's Appearance.
    void setColorScheme(std::optional<ColorScheme> scheme);
    ColorScheme colorScheme() const { return m_inputs.colorScheme; }

    AceWebView* host() const { return m_host; }

signals:
    // The user changed the text in the editor; `text` is the whole new text.
    void contentChanged(const QString& text);
    // The page is loading again after a renderer crash; it has been sent this view's text.
    void pageReloading();

private:
    ColorScheme effectiveColorScheme() const;
    void refresh();

    AceEditorInputs m_inputs;
    std::optional<ColorScheme> m_forcedScheme;
    AceWebView* m_host = nullptr;
};

} // namespace brindlet
