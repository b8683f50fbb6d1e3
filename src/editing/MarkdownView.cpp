/*
 * Keeps a rendered preview in step with one stored text body. Edits arrive through the object
 * context that holds the body, style changes through the store's signal, and replacement of the
 * database through an observer that swaps in the new object and moves the context watch to it.
 * Each path compares before it touches the renderer, because every setter there queues a full page
 * reload.
 */
#include "editing/MarkdownView.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "preferences/Store.h"
#include "editing/MarkdownWrapper.h"
#include "store/Database.h"
#include "store/SnippetDetail.h"
#include "ui-kit/desktop/VisualEffectView.h"

#include <QVBoxLayout>

namespace brindlet {

MarkdownView::MarkdownView(plimsworth::ObjectRef<SnippetDetail> detail, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_detail(std::move(detail))
{
    auto* background = new plimsworth::VisualEffectView(plimsworth::VisualEffectView::Material::windowBackground,
        plimsworth::VisualEffectView::BlendingMode::withinWindow, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);
    // Returning before any connection is made lets the other methods use m_detail and m_wrapper
    // without null checks.
    if (!m_detail) {
        return;
    }
    auto* content = new QVBoxLayout(background);
    content->setContentsMargins(0, 0, 0, 0);
    m_wrapper
        = new MarkdownWrapper(m_detail->text().value_or(QString()), store.preference().markdownOption, background);
    content->addWidget(m_wrapper);

    // The signal covers the whole preference, so changes unrelated to Markdown are filtered out
    // here.
    connect(&store, &Store::preferenceChanged, m_wrapper, [wrapper = m_wrapper](const Preference& preference) {
        if (!(preference.markdownOption == wrapper->option())) {
            wrapper->setOption(preference.markdownOption);
        }
    });
    watchContext();
    Database::shared().observeObjectReplacements(this, [this] { lookUpDetail(); });
}

void MarkdownView::watchContext()
{
    // Drops the watch on the previous object's context; on the first call the connection is empty
    // and this does nothing.
    disconnect(m_contextConnection);
    if (m_detail->managedObjectContext()) {
        m_contextConnection = connect(m_detail->managedObjectContext(),
            &plimsworth::ManagedObjectContext::objectsDidChange, this, [this](const plimsworth::ObjectChanges& changes) {
                // The test goes by entity, so a change to another body may pass; detailChanged()
                // then finds equal text and stops.
                if (changes.touches(m_detail->plimsworth::ManagedObject::entity())) {
                    detailChanged();
                }
            });
    }
}

void MarkdownView::lookUpDetail()
{
    // A body gone from the new store takes this page with it (its route goes).
    const plimsworth::ObjectRef<SnippetDetail> current = Database::shared().current(m_detail);
    if (!current || current == m_detail) {
        return;
    }
    // Must precede watchContext(), which takes the context from m_detail.
    m_detail = current;
    watchContext();
    detailChanged();
}

void MarkdownView::detailChanged()
{
    const QString text = m_detail->text().value_or(QString());
    if (text != m_wrapper->content()) {
        m_wrapper->setContent(text);
    }
}

} // namespace brindlet
