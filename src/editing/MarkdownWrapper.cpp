/*
 * Sits between callers that change text, style or appearance and the view that renders them. Each
 * change funnels into updateView(), which applies the settings at once but defers the page load,
 * so a burst of changes costs one load.
 */
#include "editing/MarkdownWrapper.h"

#include "foundation/Scheduler.h"
#include "editing/UXMarkdownView.h"
#include "ui-kit/Appearance.h"

#include <QPointer>
#include <QVBoxLayout>

namespace brindlet {

MarkdownWrapper::MarkdownWrapper(QWidget* parent)
    : MarkdownWrapper(QString(), MarkdownOption(), parent)
{
}

MarkdownWrapper::MarkdownWrapper(const QString& content, const MarkdownOption& option, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_option(option)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new UXMarkdownView(this);
    m_view->setColorScheme(plimsworth::Appearance::shared().scheme());
    layout->addWidget(m_view);
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, &MarkdownWrapper::updateView);
    updateView();
}

void MarkdownWrapper::setContent(const QString& content)
{
    m_content = content;
    updateView();
}

void MarkdownWrapper::setOption(const MarkdownOption& option)
{
    m_option = option;
    updateView();
}

void MarkdownWrapper::updateView()
{
    m_view->setOption(m_option);
    m_view->setColorScheme(plimsworth::Appearance::shared().scheme());
    if (m_loadQueued) {
        return; // the queued load reads the latest text
    }
    // Two setContent() calls and a setOption() in one turn give one load, with the second text.
    m_loadQueued = true;
    // The wrapper may be destroyed before the queued call runs.
    QPointer<MarkdownWrapper> self(this);
    plimsworth::runOnMainQueue([self] {
        if (!self) {
            return;
        }
        // Cleared before loading, so a change made during the load queues another one.
        self->m_loadQueued = false;
        self->m_view->load(self->m_content);
    });
}

} // namespace brindlet
