/*
 * Builds the Regex page and ties its editors, toggles and match list to the manager, which holds
 * the state. An edit goes from a widget to the manager; the manager's signal comes back, brings
 * the widgets in line and asks for a delayed run. When the run's matches are stored, showMatches()
 * refreshes the list and the stop message. Widgets are filled before their signals are connected,
 * so building the page writes nothing back. The manager must outlive the page, which keeps a
 * reference to it.
 */
#include "tools/text/ToolRegexView.h"

#include "settings/SectionView.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "tools/text/ToolRegexManager.h"
#include "tools/text/ToolRegexMatchesView.h"
#include "ui-kit/TextLabel.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace brindlet {

using plimsworth::RegularExpression;

ToolRegexView::ToolRegexView(ToolRegexManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    // The bindings below copy this pointer, so they depend on neither the constructor's parameter
    // nor the page.
    ToolRegexManager* model = &manager;

    m_pattern = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_pattern);
    m_pattern->setMinimumHeight(patternMinimumHeight);
    m_pattern->setMaximumHeight(120);
    // Tab moves the focus on, so a tab character has to be pasted, or written as an escape in the
    // pattern.
    m_pattern->setTabChangesFocus(true);
    m_pattern->setPlainText(model->pattern());
    auto* pattern
        = new SectionView(QStringLiteral("Pattern"), ActionButtons::CopySource([model] { return model->pattern(); }),
            plimsworth::Binding<QString>(
                [model] { return model->pattern(); }, [model](const QString& text) { model->setPattern(text); }),
            m_pattern);

    m_text = new AttributedTextView(plimsworth::Binding<AttributedText>([model] { return model->text(); },
                                        [model](const AttributedText& text) { model->setText(text); }),
        true);
    View::toolTextPaneBackground(*m_text->textView());
    m_text->textView()->setTabChangesFocus(true);
    m_text->setMinimumHeight(textMinimumHeight);
    // The header's buttons deal in plain characters: Copy leaves the highlights out, and Paste
    // goes through setCharacters(), while edits in the pane go through setText() with their
    // attributes.
    auto* text
        = new SectionView(QStringLiteral("Text"), ActionButtons::CopySource([model] { return model->text().string; }),
            plimsworth::Binding<QString>([model] { return model->text().string; },
                [model](const QString& characters) { model->setCharacters(characters); }),
            m_text);

    auto* matchesBox = new QWidget;
    auto* matchesColumn = new QVBoxLayout(matchesBox);
    matchesColumn->setContentsMargins(0, 0, 0, 0);
    m_matches = new ToolRegexMatchesView;
    m_stopped = new plimsworth::TextLabel;
    m_stopped->setColor(plimsworth::Color::secondaryLabel());
    matchesColumn->addWidget(m_stopped);
    matchesColumn->addWidget(m_matches);
    m_matchesSection = new SectionView(QStringLiteral("Matches"), std::nullopt, std::nullopt, matchesBox);

    auto* column = View::scrollingColumn(this);
    column->addWidget(pattern);
    // The only section with a stretch factor, so spare height goes to the text.
    column->addWidget(text, 1);
    column->addWidget(m_matchesSection);
    column->addWidget(optionsSection());
    column->addStretch(0);

    // Needs the list, the label and the section made above. It shows what the manager already
    // holds, for example from an earlier page.
    showMatches();

    connect(m_pattern, &QPlainTextEdit::textChanged, this, [this] { m_manager.setPattern(m_pattern->toPlainText()); });
    connect(model, &ToolRegexManager::patternChanged, this, [this] {
        // After typing, the two are equal and the editor is left alone; setting the same text
        // again would lose the cursor and the undo history.
        if (m_pattern->toPlainText() != m_manager.pattern()) {
            m_pattern->setPlainText(m_manager.pattern()); // a paste through the header's button
        }
        m_manager.scheduleEvaluate();
    });
    // Only reloads the pane. A run's highlights arrive through this signal too, so scheduling a
    // run here would let each run set off the next.
    connect(model, &ToolRegexManager::textChanged, m_text, &AttributedTextView::reload);
    connect(model, &ToolRegexManager::charactersChanged, this, [this] { m_manager.scheduleEvaluate(); });
    connect(model, &ToolRegexManager::optionsChanged, this, [this] {
        const QList<RegularExpression::Option>& options = ToolRegexManager::allOptions();
        for (qsizetype i = 0; i < options.size(); ++i) {
            // Toggles are matched to options by position, so m_toggles must keep the order of
            // allOptions(). Setting a box to the state it already has emits nothing, which ends
            // the round trip of a click.
            m_toggles[i]->setChecked(m_manager.contains(options[i]));
        }
        m_manager.scheduleEvaluate();
    });
    connect(model, &ToolRegexManager::matchesChanged, this, &ToolRegexView::showMatches);
    m_busy = new BusyIndicatorOverlay(m_text);
    // The signal reports changes only, so a run already under way has to be picked up here.
    m_busy->setWorking(model->isEvaluating());
    connect(model, &ToolRegexManager::evaluatingChanged, m_busy, &BusyIndicatorOverlay::setWorking);
}

QWidget* ToolRegexView::optionsSection()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const RegularExpression::Option option : ToolRegexManager::allOptions()) {
        auto* row = new QWidget;
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(0);
        auto* toggle = new QCheckBox(ToolRegexManager::title(option));
        // Set before toggled is connected, so the initial state is not sent back to the manager.
        toggle->setChecked(m_manager.contains(option));
        toggle->setToolTip(ToolRegexManager::help(option));
        auto* help = new plimsworth::TextLabel(ToolRegexManager::help(option));
        help->setTextStyle(plimsworth::TextStyle::caption);
        help->setColor(plimsworth::Color::secondaryLabel());
        // Indents the help text past the check box to line it up with the title: an indicator 16
        // wide gives a margin of 22.
        help->setContentsMargins(toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
        rowColumn->addWidget(toggle);
        rowColumn->addWidget(help);
        column->addWidget(row);
        connect(toggle, &QCheckBox::toggled, this, [this, option](bool on) { m_manager.setOption(option, on); });
        m_toggles.append(toggle);
    }
    return new SectionView(QStringLiteral("Options"), std::nullopt, std::nullopt, box);
}

void ToolRegexView::showMatches()
{
    m_matches->setMatches(m_manager.matches());
    m_matches->setVisible(!m_manager.matches().isEmpty());
    const QString stopMessage = m_manager.stopMessage();
    m_stopped->setText(stopMessage);
    m_stopped->setVisible(!stopMessage.isEmpty());
    // Either part alone keeps the section open: a run stopped by the step limit has a message but
    // no matches, a full search that found something has matches but no message.
    m_matchesSection->setVisible(!m_manager.matches().isEmpty() || !stopMessage.isEmpty());
}

void ToolRegexView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor schedules nothing, so a page that is built but not yet shown asks for no run
    // until the pattern, the characters or the options change.
    m_manager.scheduleEvaluate();
}

} // namespace brindlet
