/*
 * Keeps one set of inputs for an embedded editor and pushes it to the page. The setters store
 * their value and call refresh(), which works out the colour scheme and lets AceStatementPlanner
 * send what differs. Edits travel back through the callback given there, which updates the stored
 * text and emits contentChanged.
 */
#include "editors/web/AceEditorView.h"

#include "editors/web/AceWebView.h"
#include "ui-kit/Appearance.h"

#include <QVBoxLayout>

namespace brindlet {

AceEditorView::AceEditorView(const QString& content, const Option& option, const Events& events, QWidget* parent)
    : QWidget(parent)
    , m_inputs { content, option, events, ColorScheme::light }
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new AceWebView(this);
    layout->addWidget(m_host);
    setFocusProxy(m_host);
    // make() picks the theme from this value, so the starting light scheme has to be replaced
    // first.
    m_inputs.colorScheme = effectiveColorScheme();
    AceStatementPlanner::make(m_host->host(), m_host, m_inputs);
    // Puts the write-back callback in place of the caller's onChangeText, which make() has just
    // handed over.
    refresh();
    // The fresh page that replaces one lost with its renderer gets the whole configuration and the text
    // this view holds (what the page last reported included).
    connect(m_host, &AceWebView::pageReloading, this, [this] {
        AceStatementPlanner::make(m_host->host(), m_host, m_inputs);
        refresh();
        emit pageReloading();
    });
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, [this] {
        if (!m_forcedScheme) {
            refresh();
        }
    });
}

AceEditorView::~AceEditorView() = default;

void AceEditorView::setContent(const QString& content)
{
    m_inputs.content = content;
    refresh();
}

void AceEditorView::setOption(const Option& option)
{
    m_inputs.option = option;
    refresh();
}

void AceEditorView::setEvents(const Events& events)
{
    m_inputs.events = events;
    refresh();
}

void AceEditorView::setMaximumLength(qsizetype length)
{
    m_inputs.maximumLength = length;
    refresh();
}

void AceEditorView::setColorScheme(std::optional<ColorScheme> scheme)
{
    m_forcedScheme = scheme;
    refresh();
}

ColorScheme AceEditorView::effectiveColorScheme() const
{
    return m_forcedScheme ? *m_forcedScheme : currentColorScheme();
}

void AceEditorView::refresh()
{
    m_inputs.colorScheme = effectiveColorScheme();
    AceStatementPlanner::update(m_host->host(), m_inputs, [this](const QString& text) {
        if (text == m_inputs.content) {
            return;
        }
        // Stored before the signal, so a slot that reads content() or causes another refresh()
        // works with the new text and does not send the old one back.
        m_inputs.content = text;
        emit contentChanged(text);
    });
}

} // namespace brindlet
