#include "tools/framework/ToolIOView.h"

#include "foundation/Metrics.h"
#include "settings/SectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolIOSections.h"
#include "tools/framework/ToolTextEditorStyle.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Replaces the editor's text only when it differs, so the caret stays where it is while typing.
void showText(QPlainTextEdit& editor, const QString& text)
{
    if (editor.toPlainText() != text) {
        editor.setPlainText(text);
    }
}

} // namespace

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

    m_inputEditor = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_inputEditor);
    m_inputEditor->setPlainText(m_input.get());
    connect(m_inputEditor, &QPlainTextEdit::textChanged, this, [this] { m_input.set(m_inputEditor->toPlainText()); });
    m_inputSection = View::toolInputSection(
        m_input, [this] { reload(); }, m_inputEditor, m_paneRow);

    m_outputEditor = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_outputEditor);
    m_outputEditor->setReadOnly(true); // shows what the tool computed; typing changes nothing
    m_outputEditor->setPlainText(m_output.get());
    m_outputSection = View::toolOutputSection(m_output, m_outputEditor, m_paneRow);

    row->addWidget(m_inputSection, 1);
    row->addWidget(m_outputSection, 1);
    const int verticalPadding = padding * 2 + 8;
    m_paneRow->setMinimumHeight(400 + verticalPadding);
    m_paneRow->setMaximumHeight(800 + verticalPadding);
    m_paneRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(m_paneRow, 1);

    if (optionView != nullptr) {
        // An option form that expands spans the page; any other option view sits centred.
        const bool fills = optionView->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        column->addWidget(optionView, 0, fills ? Qt::Alignment() : Qt::Alignment(Qt::AlignHCenter));
    }
    setWidget(page);
}

void ToolIOView::reload()
{
    showText(*m_inputEditor, m_input.get());
    showText(*m_outputEditor, m_output.get());
}

} // namespace brindlet
