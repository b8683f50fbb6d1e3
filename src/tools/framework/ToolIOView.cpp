/*
 * Lays out an input and an output pane side by side above an optional option view, inside a scroll
 * area. The view reads the texts through its bindings: edits and pastes go out through the input
 * binding, and reload() pulls both texts back in. It does not watch the bindings itself, so the
 * owner calls reload() and setWorking() when something changes.
 */
#include "tools/framework/ToolIOView.h"

#include "foundation/Metrics.h"
#include "settings/SectionView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/LargeTextEdit.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolIOSections.h"
#include "tools/framework/ToolTextEditorStyle.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

ToolIOView::ToolIOView(
    plimsworth::Binding<QString> input, plimsworth::Binding<QString> output, QWidget* optionView, QWidget* parent)
    : QScrollArea(parent)
    , m_input(std::move(input))
    , m_output(std::move(output))
{
    View::setUpScrolling(*this, Qt::ScrollBarAsNeeded); // sideways only on the smallest window

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(plimsworth::Metrics::Spacing::medium));

    m_paneRow = new QWidget(page);
    auto* row = new QHBoxLayout(m_paneRow);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    row->setContentsMargins(padding, padding, padding, padding + 8);
    row->setSpacing(static_cast<int>(plimsworth::Metrics::Spacing::medium));

    m_inputEditor = new LargeTextEdit;
    View::toolTextEditorStyle(*m_inputEditor);
    QWidget* inputPane = LargeTextEdit::paneWithNotice(m_inputEditor, m_inputNotice);
    // paneWithNotice() has to run first: it sets m_inputNotice, which is dereferenced here.
    m_inputEditor->showText(m_input.get(), *m_inputNotice);
    // Connected after the first fill, so showing the initial text cannot be written back through
    // the binding.
    connect(m_inputEditor, &LargeTextEdit::edited, this, [this](const QString& text) { m_input.set(text); });
    m_inputSection = View::toolInputSection(
        m_input, [this] { reload(); }, inputPane, m_paneRow);

    m_outputEditor = new LargeTextEdit;
    View::toolTextEditorStyle(*m_outputEditor);
    m_outputEditor->setEditable(false); // shows what the tool computed; typing changes nothing
    QWidget* outputPane = LargeTextEdit::paneWithNotice(m_outputEditor, m_outputNotice);
    m_busy = new BusyIndicatorOverlay(m_outputEditor);
    m_outputEditor->showText(m_output.get(), *m_outputNotice);
    m_outputSection = View::toolOutputSection(m_output, outputPane, m_paneRow);

    row->addWidget(m_inputSection, 1);
    row->addWidget(m_outputSection, 1);
    // The row's own top and bottom margins, added so that the limits of 400 and 800 apply to the
    // sections. With a padding of 9 this is 26, and the row may be 426 to 826 high.
    const int verticalPadding = padding * 2 + 8;
    m_paneRow->setMinimumHeight(400 + verticalPadding);
    m_paneRow->setMaximumHeight(800 + verticalPadding);
    m_paneRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(m_paneRow, 1);

    if (optionView != nullptr) {
        // An option form that expands spans the page; any other option view sits centred.
        const bool fills = optionView->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        // An empty alignment lets the form fill the column's width, while AlignHCenter holds it at
        // its size hint. Stretch 0 leaves spare height to the pane row, up to its maximum.
        column->addWidget(optionView, 0, fills ? Qt::Alignment() : Qt::Alignment(Qt::AlignHCenter));
    }
    // The scroll area takes ownership of the page; the page's layout must be in place before this
    // call.
    setWidget(page);
}

QPlainTextEdit* ToolIOView::inputEditor() const
{
    return m_inputEditor;
}

QPlainTextEdit* ToolIOView::outputEditor() const
{
    return m_outputEditor;
}

void ToolIOView::reload()
{
    // Both panes are refreshed whichever text changed, so one slot serves the signals of both.
    m_inputEditor->showText(m_input.get(), *m_inputNotice);
    m_outputEditor->showText(m_output.get(), *m_outputNotice);
}

void ToolIOView::setWorking(bool working)
{
    m_busy->setWorking(working);
}

bool ToolIOView::showsBusyIndicator() const
{
    return m_busy->isShown();
}

} // namespace brindlet
