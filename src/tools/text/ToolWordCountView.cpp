#include "tools/text/ToolWordCountView.h"

#include "settings/SectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "tools/text/CountRowsView.h"
#include "tools/text/ToolWordCountManager.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace brindlet {

ToolWordCountView::ToolWordCountView(ToolWordCountManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    ToolWordCountManager* model = &manager;

    m_editor = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_editor);
    m_editor->setMinimumHeight(editorMinimumHeight);
    m_editor->setPlainText(model->input());
    auto* input
        = new SectionView(QStringLiteral("Input"), ActionButtons::CopySource([model] { return model->input(); }),
            plimsworth::Binding<QString>(
                [model] { return model->input(); }, [model](const QString& text) { model->setInput(text); }),
            m_editor);

    m_counts = new CountRowsView(CountRowsView::toolRows(), false);
    m_counts->setResult(model->result());
    auto* count = new SectionView(QStringLiteral("Count"), std::nullopt, std::nullopt, m_counts);

    // The editor takes the height the counts leave, so both are in view on a window of the
    // default size; a smaller window scrolls.
    auto* column = View::scrollingColumn(this);
    column->addWidget(input, 1);
    column->addWidget(count);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_manager.setInput(m_editor->toPlainText()); });
    connect(model, &ToolWordCountManager::inputChanged, this, [this](const QString& text) {
        showInput(text);
        m_manager.scheduleCount();
    });
    connect(model, &ToolWordCountManager::resultChanged, this, [this] { m_counts->setResult(m_manager.result()); });
}

void ToolWordCountView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The counts follow whatever the input held while the page was away.
    m_manager.scheduleCount();
}

void ToolWordCountView::showInput(const QString& input)
{
    if (m_editor->toPlainText() != input) {
        m_editor->setPlainText(input); // a paste through the header's button
    }
}

} // namespace brindlet
