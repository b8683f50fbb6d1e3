#pragma once

#include "editors/web/Events.h"
#include "editors/web/Language.h"
#include "editors/web/Option.h"
#include "store/Snippet.h"
#include "tools/text/FormatService.h"
#include "ui-kit/Binding.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace plimsworth {
class Toaster;
}

namespace brindlet {

class AceEditorHost;
class AceWebView;

// The state of one fragment editor and every operation it performs on the stored snippet, the
// live code editor, the clipboard and the navigation. One model serves the editor for as long as
// the editor lives: switching tabs hands it another snippet (show()), it keeps the code editor it
// captured.
//
//     SnippetFragmentViewModel vm;
//     vm.show(snippet);                                   // the tab shown; closes the preview
//     EditorView(vm.bodyBinding(snippet), vm.languageBinding(snippet), option, vm.editorEvents());
//     vm.format(snippet);                                  // the editor and the body get the result
//     vm.insert(QStringLiteral("{{name:text}}"));         // at the editor's caret
//
// Nothing here saves: edits stay in the view context until the store's deferred save.
// Main thread only.
class SnippetFragmentViewModel : public QObject {
    Q_OBJECT
public:
    // Formats a body in a language; the result comes later. FormatService by default.
    using Formatter = std::function<QFuture<FormatResult>(const QString& text, Language language)>;

    explicit SnippetFragmentViewModel(QObject* parent = nullptr);
    ~SnippetFragmentViewModel() override;

    // The live code editor, once it has reported its view (absent before, and after it is gone).
    AceWebView* aceWebView() const;
    // The editor's driver: the captured view's host, or one given by setEditorHost().
    AceEditorHost* editorHost() const;
    // Keeps `view` as the editor (nullptr is ignored: a view once captured stays).
    void setAceWebView(AceWebView* view);
    // Drives the editor through `host` while `owner` lives (for callers without a view).
    void setEditorHost(AceEditorHost* host, QObject* owner);

    // The last caret position the editor reported.
    const std::optional<Cursor>& cursor() const { return m_cursor; }
    void setCursor(const std::optional<Cursor>& cursor);

    bool showsManageTags() const { return m_showsManageTags; }
    void setShowsManageTags(bool shows);
    bool previewsMarkdown() const { return m_previewsMarkdown; }
    void setPreviewsMarkdown(bool previews);
    void togglePreviewsMarkdown() { setPreviewsMarkdown(!m_previewsMarkdown); }
    bool showsInsertPlaceholder() const { return m_showsInsertPlaceholder; }
    void setShowsInsertPlaceholder(bool shows);

    // The snippet the editor shows now. A snippet with another id closes the Markdown preview.
    const ObjectRef<Snippet>& shown() const { return m_shown; }
    void show(const ObjectRef<Snippet>& snippet);
    // After changes from another machine ("storeRemoteChange"): puts the shown snippet's body into
    // the editor when the editor holds other text, so that the next keystroke does not write the
    // old text back over the change. The folder mirror never changes a body with unsaved edits.
    void showRemoteBody();

    // The editor's handlers: the view is captured one turn of the main queue after it is
    // reported, caret moves are kept; load and text changes do nothing (text comes through the
    // body binding).
    Events editorEvents();

    // The body: the detail's text, or "" without a detail or text.
    static QString body(const Snippet& snippet);
    // Writes the body; a snippet without a detail gets one holding `text`, so typing is never
    // dropped.
    static void setBody(Snippet& snippet, const QString& text);
    static plimsworth::Binding<QString> bodyBinding(const ObjectRef<Snippet>& snippet);
    // The title, "" when absent; every edit is stored, a cleared title as "".
    static plimsworth::Binding<QString> titleBinding(const ObjectRef<Snippet>& snippet);
    // The stored language raw value, both ways.
    static plimsworth::Binding<std::optional<QString>> languageBinding(const ObjectRef<Snippet>& snippet);
    // The snippet's language; a missing or unknown one is `text`.
    static Language resolvedLanguage(const Snippet& snippet);

    // Formats the body in the snippet's language and returns at once. The result goes into the
    // body only if the body still holds the text that was formatted (edits typed meanwhile win),
    // and into the editor only while it still shows this snippet. A format stopped by its time
    // limit changes nothing and says so in a toast ("Format Stopped").
    void format(const ObjectRef<Snippet>& snippet);
    // Replaces the editor's whole text (nothing before the editor is captured).
    void setEditorText(const QString& text);
    // Inserts `text` literally at the editor's caret; nothing before the editor is captured.
    void insert(const QString& text);
    // The toast's title when a format ran out of time.
    static QString formatStoppedTitle() { return FormatService::stoppedBanner().title; }
    // Puts the body on the clipboard as plain text and shows the "Copied" banner.
    void copy(const Snippet& snippet);
    // Writes the snippet to a file the user picks ("Save Snippet").
    void saveAs(const Snippet& snippet);
    // Opens the snippet's info page in the enclosing navigation.
    void showInfo(const ObjectRef<Snippet>& snippet);

    // Where the operations reach the outside; the defaults use the shared services.
    Formatter formatter;
    std::function<void(const QString& text)> writePasteboard;
    plimsworth::Toaster* toaster = nullptr;
    std::function<void(const Snippet& snippet)> exportSnippet;
    // Pushes the info page of a snippet; set by the page from its navigation.
    std::function<void(const ObjectRef<Snippet>& snippet)> pushInfo;

signals:
    void cursorChanged();
    void showsManageTagsChanged();
    void previewsMarkdownChanged();
    void showsInsertPlaceholderChanged();
    void shownChanged();
    // A format result was written into `snippet`'s body.
    void formatted(const brindlet::ObjectRef<brindlet::Snippet>& snippet);

private:
    void showFormatStopped();

    QPointer<AceWebView> m_aceWebView;
    AceEditorHost* m_host = nullptr;
    QPointer<QObject> m_hostOwner;
    std::optional<Cursor> m_cursor;
    bool m_showsManageTags = false;
    bool m_previewsMarkdown = false;
    bool m_showsInsertPlaceholder = false;
    ObjectRef<Snippet> m_shown;
};

} // namespace brindlet
