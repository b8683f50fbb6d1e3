/*
 * Holds the state shared by a fragment's editor, toolbar and status bar, and carries out their
 * actions on a snippet. Typed text reaches the snippet through bodyBinding() and setBody(); text
 * set from here reaches the editor through setEditorText(), which needs a web view or host
 * registered first, and editorEvents() supplies the callback that registers one. The cursor and
 * flag setters signal only a changed value, so views can call them from change handlers without
 * looping. Formatting finishes on a later turn, so its result is checked against the snippet's
 * present text before it is used.
 */
#include "editing/SnippetFragmentViewModel.h"

#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "foundation/FutureHelpers.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Scheduler.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "library/SaveAsService.h"
#include "store/SnippetDetail.h"
#include "store/StoreNotifications.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/Toaster.h"
#include "ui-kit/desktop/CopyService.h"

#include <QUuid>

namespace brindlet {

using namespace plimsworth::symbol_literals;

SnippetFragmentViewModel::SnippetFragmentViewModel(QObject* parent)
    : QObject(parent)
    , formatter([](const QString& text, Language language) { return FormatService::shared().format(text, language); })
    , writePasteboard([](const QString& text) { plimsworth::CopyService::shared().copy(text); })
    , exportSnippet([](const Snippet& snippet) { SaveAsService::shared().exportSnippet(snippet); })
{
    plimsworth::NotificationCenter::shared().observe(
        StoreNotifications::storeRemoteChange, this, [this] { showRemoteBody(); });
}

void SnippetFragmentViewModel::showRemoteBody()
{
    if (!m_shown || m_shown->isDeleted()) {
        return;
    }
    const QString text = body(*m_shown);
    if (m_aceWebView) {
        // The comparison needs an AceEditorView as the web view's parent. Without one, or before a
        // web view is registered, the text is passed on unchecked.
        if (auto* view = qobject_cast<AceEditorView*>(m_aceWebView->parentWidget())) {
            if (view->content() == text) {
                return; // the usual case: the change was to another snippet
            }
        }
    }
    setEditorText(text);
}

SnippetFragmentViewModel::~SnippetFragmentViewModel() = default;

AceWebView* SnippetFragmentViewModel::aceWebView() const
{
    return m_aceWebView.data();
}

AceEditorHost* SnippetFragmentViewModel::editorHost() const
{
    // The host is handed out only while its owner is non-null, so callers have to expect null once
    // the editor has gone.
    if (m_hostOwner.isNull()) {
        return nullptr;
    }
    return m_host;
}

void SnippetFragmentViewModel::setAceWebView(AceWebView* view)
{
    // Null leaves the registered view in place instead of clearing it.
    if (view == nullptr || view == m_aceWebView) {
        return;
    }
    m_aceWebView = view;
    setEditorHost(&view->host(), view);
}

void SnippetFragmentViewModel::setEditorHost(AceEditorHost* host, QObject* owner)
{
    m_host = host;
    m_hostOwner = owner;
}

void SnippetFragmentViewModel::setCursor(const std::optional<Cursor>& cursor)
{
    if (cursor == m_cursor) {
        return;
    }
    m_cursor = cursor;
    emit cursorChanged();
}

void SnippetFragmentViewModel::setShowsManageTags(bool shows)
{
    if (shows == m_showsManageTags) {
        return;
    }
    m_showsManageTags = shows;
    emit showsManageTagsChanged();
}

void SnippetFragmentViewModel::setPreviewsMarkdown(bool previews)
{
    if (previews == m_previewsMarkdown) {
        return;
    }
    m_previewsMarkdown = previews;
    emit previewsMarkdownChanged();
}

void SnippetFragmentViewModel::setShowsInsertPlaceholder(bool shows)
{
    if (shows == m_showsInsertPlaceholder) {
        return;
    }
    m_showsInsertPlaceholder = shows;
    emit showsInsertPlaceholderChanged();
}

void SnippetFragmentViewModel::show(const ObjectRef<Snippet>& snippet)
{
    if (snippet.get() == m_shown.get()) {
        return;
    }
    // Ids decide about the preview, not object identity: going from id A to id B turns it off,
    // while another object with the same id keeps it on. shownChanged is emitted in both cases.
    const std::optional<QUuid> oldId = m_shown ? m_shown->id() : std::nullopt;
    const std::optional<QUuid> newId = snippet ? snippet->id() : std::nullopt;
    // Assigned before any signal goes out, so slots that ask for shown() get the new snippet.
    m_shown = snippet;
    if (oldId != newId) {
        setPreviewsMarkdown(false);
    }
    emit shownChanged();
}

Events SnippetFragmentViewModel::editorEvents()
{
    Events events;
    QPointer<SnippetFragmentViewModel> self(this);
    events.onView = [self](AceWebView* view) {
        // The queued call may run after either object has been destroyed, so both are held weakly
        // and checked again before setAceWebView() uses the view's host.
        QPointer<AceWebView> captured(view);
        plimsworth::runOnMainQueue([self, captured] {
            if (self && captured) {
                self->setAceWebView(captured);
            }
        });
    };
    events.onChangeCursor = [self](const Cursor& cursor) {
        if (self) {
            self->setCursor(cursor);
        }
    };
    return events;
}

QString SnippetFragmentViewModel::body(const Snippet& snippet)
{
    const ObjectRef<SnippetDetail> detail = snippet.detail();
    return detail ? detail->text().value_or(QString()) : QString();
}

void SnippetFragmentViewModel::setBody(Snippet& snippet, const QString& text)
{
    ObjectRef<SnippetDetail> detail = snippet.detail();
    if (!detail) {
        plimsworth::ManagedObjectContext* context = snippet.managedObjectContext();
        // A detail is created only for a registered, undeleted snippet with a context; otherwise
        // the text is dropped.
        if (context == nullptr || !snippet.isRegistered() || snippet.isDeleted()) {
            return;
        }
        detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        snippet.setDetail(detail);
    }
    // Equal text is not written, so it causes no change. Absent text differs from empty text: with
    // none stored, setting an empty string still writes it.
    if (detail->text() != std::optional<QString>(text)) {
        detail->setText(text);
    }
}

plimsworth::Binding<QString> SnippetFragmentViewModel::bodyBinding(const ObjectRef<Snippet>& snippet)
{
    // Captures this snippet, not the shown one, and keeps its reference. A null snippet reads as
    // an empty string and ignores writes.
    return plimsworth::Binding<QString>([snippet] { return snippet ? body(*snippet) : QString(); },
        [snippet](const QString& text) {
            if (snippet) {
                setBody(*snippet, text);
            }
        });
}

plimsworth::Binding<QString> SnippetFragmentViewModel::titleBinding(const ObjectRef<Snippet>& snippet)
{
    const plimsworth::Binding<std::optional<QString>> title(
        [snippet] { return snippet ? snippet->title() : std::nullopt; },
        [snippet](const std::optional<QString>& value) {
            if (snippet) {
                snippet->setTitle(value);
            }
        });
    return title.withDefault(QString());
}

plimsworth::Binding<std::optional<QString>> SnippetFragmentViewModel::languageBinding(const ObjectRef<Snippet>& snippet)
{
    return plimsworth::Binding<std::optional<QString>>(
        [snippet] { return snippet ? snippet->language() : std::nullopt; },
        [snippet](const std::optional<QString>& value) {
            if (snippet) {
                snippet->setLanguage(value);
            }
        });
}

Language SnippetFragmentViewModel::resolvedLanguage(const Snippet& snippet)
{
    // A raw value that names no known language gives Language::text, so callers always get a
    // language to format with.
    return Language::fromRawValue(snippet.language().value_or(QString())).value_or(Language::text);
}

void SnippetFragmentViewModel::format(const ObjectRef<Snippet>& snippet)
{
    if (!snippet) {
        return;
    }
    // Kept so the callback can tell whether the user typed meanwhile: if a=1 was sent and the body
    // is a=12 by then, the two differ, so nothing is stored and formatted() is not emitted.
    const QString original = body(*snippet);
    QPointer<SnippetFragmentViewModel> self(this);
    plimsworth::thenOnLaterTurn(formatter(original, resolvedLanguage(*snippet)), this,
        [self, snippet, original](const FormatResult& formatted) {
            if (!self) {
                return;
            }
            if (formatted.timedOut) {
                self->showFormatStopped();
                return;
            }
            const QString& result = formatted.text;
            // Typed while formatting ran: the user's text wins, the result is dropped.
            if (body(*snippet) != original || snippet->isDeleted()) {
                return;
            }
            // The snippet gets the result even when another tab is shown; only the editor update
            // below depends on the tab.
            if (ObjectRef<SnippetDetail> detail = snippet->detail()) {
                if (detail->text() != std::optional<QString>(result)) {
                    detail->setText(result);
                }
            }
            // The editor may show another tab by now; its text must not be replaced.
            if (!self->m_shown || self->m_shown.get() == snippet.get()) {
                self->setEditorText(result);
            }
            // Also emitted when formatting changed nothing, but not after a timeout or a dropped
            // result.
            emit self->formatted(snippet);
        });
}

void SnippetFragmentViewModel::setEditorText(const QString& text)
{
    // Through the editor view when there is one, so the text it keeps matches the page's (the
    // page does not echo text the host sets).
    if (m_aceWebView) {
        if (auto* view = qobject_cast<AceEditorView*>(m_aceWebView->parentWidget())) {
            view->setContent(text);
            return;
        }
    }
    // Reached when no editor view is found. With no host either, the text goes nowhere and is not
    // kept for later.
    if (AceEditorHost* host = editorHost()) {
        host->setText(text);
    }
}

void SnippetFragmentViewModel::insert(const QString& text)
{
    if (AceEditorHost* host = editorHost()) {
        host->insert(text);
    }
}

void SnippetFragmentViewModel::showFormatStopped()
{
    (toaster != nullptr ? *toaster : plimsworth::Toaster::shared()).show(FormatService::stoppedBanner());
}

void SnippetFragmentViewModel::copy(const Snippet& snippet)
{
    // Called unchecked, unlike exportSnippet, so writePasteboard must hold a function.
    writePasteboard(body(snippet));
    plimsworth::Toaster::Banner banner;
    banner.title = QStringLiteral("Copied");
    banner.image = plimsworth::Image::system("doc.on.doc"_sym);
    banner.color = plimsworth::Color::accentColor();
    banner.alignment = Qt::AlignTop | Qt::AlignHCenter;
    (toaster != nullptr ? *toaster : plimsworth::Toaster::shared()).show(banner);
}

void SnippetFragmentViewModel::saveAs(const Snippet& snippet)
{
    if (exportSnippet) {
        exportSnippet(snippet);
    }
}

void SnippetFragmentViewModel::showInfo(const ObjectRef<Snippet>& snippet)
{
    // The constructor assigns no pushInfo, so this does nothing until one is set.
    if (pushInfo && snippet) {
        pushInfo(snippet);
    }
}

} // namespace brindlet
