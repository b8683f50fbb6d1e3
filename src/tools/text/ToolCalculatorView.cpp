/*
 * Builds the page and keeps it in step with the manager. An edit goes to setInput, comes back as
 * inputChanged and starts the debounced evaluation; resultsChanged then leads to showResults,
 * which clears the old rows and has addRows make the new ones in batches. m_nextRow and
 * m_shownRows carry the progress between batches, so they must be reset together when an answer is
 * replaced. The busy overlay follows the manager's flag directly.
 */
#include "tools/text/ToolCalculatorView.h"

#include "foundation/Metrics.h"
#include "settings/SectionView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/OptionSectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "tools/text/ToolCalculatorManager.h"
#include "ui-kit/TextStyle.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

ToolCalculatorView::ToolCalculatorView(ToolCalculatorManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    ToolCalculatorManager* model = &manager;

    m_editor = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_editor);
    m_editor->setFixedHeight(editorHeight);
    m_editor->setPlainText(model->input());
    auto* expression = new SectionView(QStringLiteral("Expression"), std::nullopt,
        plimsworth::Binding<QString>(
            [model] { return model->input(); }, [model](const QString& text) { model->setInput(text); }),
        m_editor);

    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setAlignment(Qt::AlignTop);
    // More rows than the box holds scroll inside it instead of being squeezed.
    auto* rowsScroll = new QScrollArea;
    View::setUpScrolling(*rowsScroll);
    rowsScroll->setWidget(m_rows);
    rowsScroll->viewport()->setAutoFillBackground(false);
    // setWidget turns this property on for the widget it is given, so switching it off has to come
    // after that call.
    m_rows->setAutoFillBackground(false);
    m_moreRows = new QLabel;
    m_moreRows->setWordWrap(true);
    m_moreRows->setAlignment(Qt::AlignRight);
    m_moreRows->setForegroundRole(QPalette::PlaceholderText);
    m_moreRows->hide();
    m_message = new QLabel;
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignRight);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->hide();
    m_rowFont = plimsworth::font(plimsworth::TextStyle::largeTitle);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_message);
    contentLayout->addWidget(rowsScroll, 1);
    contentLayout->addWidget(m_moreRows);
    auto* result = new OptionSectionView(QStringLiteral("Result"), content);
    result->setFixedHeight(resultHeight);
    result->box()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding); // the box fills the height
    // The rows take the box's whole width, so each sits at its trailing edge.
    result->box()->layout()->setAlignment(content, Qt::Alignment());
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(plimsworth::Metrics::Spacing::medium));
    row->addWidget(expression, 1, Qt::AlignTop);
    row->addWidget(result, 1, Qt::AlignTop);

    View::scrollingPage(this, page);

    // The manager may already hold an answer from before this page existed, and no signal would
    // announce it.
    showResults();
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_manager.setInput(m_editor->toPlainText()); });
    connect(model, &ToolCalculatorManager::inputChanged, this, [this](const QString& text) {
        // After typing, the two texts are equal and the editor is left alone, which keeps its
        // cursor and undo history. When they differ, setPlainText fires textChanged again, but
        // setInput ends the round because that text is already stored.
        if (m_editor->toPlainText() != text) {
            m_editor->setPlainText(text); // a paste through the header's button
        }
        m_manager.scheduleEvaluate();
    });
    connect(model, &ToolCalculatorManager::resultsChanged, this, &ToolCalculatorView::showResults);
    m_busy = new BusyIndicatorOverlay(result);
    m_busy->setWorking(model->isEvaluating());
    connect(model, &ToolCalculatorManager::evaluatingChanged, m_busy, &BusyIndicatorOverlay::setWorking);
}

QList<QLabel*> ToolCalculatorView::rows() const
{
    // Depth first: the groups in order, each group's rows in order.
    return m_rows->findChildren<QLabel*>();
}

bool ToolCalculatorView::showsBusyIndicator() const
{
    return m_busy->isShown();
}

// A page opened on input kept by the manager gets no inputChanged, so being shown starts an
// evaluation as well.
void ToolCalculatorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_manager.scheduleEvaluate();
}

void ToolCalculatorView::showResults()
{
    // Stopped before the rows go, or a waiting step of the previous answer would add to the new
    // one.
    m_rowSteps.cancel();
    // The direct children are the groups, and each group deletes its own labels. A recursive
    // search would also list those labels and delete them twice.
    qDeleteAll(m_rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    const qsizetype count = m_manager.resultCount();
    m_shownRows = std::min<qsizetype>(m_manager.results().size(), maximumShownRows);
    m_nextRow = 0;
    m_message->setText(m_manager.message());
    m_message->setVisible(!m_manager.message().isEmpty());
    // An answer of 2,500 rows arrives as 1,000 kept results with a count of 2,500, so the note
    // reads "Showing the first 1,000 of 2,500 results."
    m_moreRows->setVisible(count > m_shownRows);
    if (count > m_shownRows) {
        const QLocale english(QLocale::English);
        m_moreRows->setText(QStringLiteral("Showing the first %1 of %2 results.")
                                .arg(english.toString(m_shownRows), english.toString(count)));
    }
    if (addRows()) {
        m_rowSteps.start([this] { return addRows(); });
    }
}

// Makes one batch and moves m_nextRow past it. For 60 results the calls make 25, 25 and 10 rows;
// the first two return true and the third false.
bool ToolCalculatorView::addRows()
{
    if (m_nextRow >= m_shownRows) {
        return false; // this answer has no rows
    }
    const QList<MathService::Result>& results = m_manager.results();
    const qsizetype end = std::min(m_nextRow + rowsPerTurn, m_shownRows);
    // Each turn's rows go into a group of their own: laying out and painting the box then walks the
    // groups and one group's rows, not every row made so far.
    auto* group = new QWidget(m_rows);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    // The same spacing as between groups, so the seams between batches do not show.
    groupLayout->setSpacing(m_rowsLayout->spacing());
    for (; m_nextRow < end; ++m_nextRow) {
        auto* label = new QLabel(group);
        // Left to detect the format itself, a label would render a result that looks like markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(results.at(m_nextRow).string);
        label->setFont(m_rowFont);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        groupLayout->addWidget(label);
    }
    m_rowsLayout->addWidget(group);
    return m_nextRow < m_shownRows;
}

} // namespace brindlet
