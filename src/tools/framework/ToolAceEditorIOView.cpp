/*
 * Lays out an input and an output code editor side by side and tracks when the output editor has
 * caught up with the tool. Input edits go through the input binding; reload() then refreshes both
 * editors and, if the output is new, sends a small script after it whose answer shows that the
 * text has been taken. The busy indicator joins that pending state with the working state set by
 * the owner.
 */
#include "tools/framework/ToolAceEditorIOView.h"

#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "foundation/Metrics.h"
#include "settings/SectionView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/EditorRoundedBox.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/framework/ToolIOSections.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// A binding that reads as no language and ignores writes, so the editors are given no language
// through it.
const plimsworth::Binding<std::optional<QString>> noLanguage()
{
    return plimsworth::Binding<std::optional<QString>>(
        [] { return std::optional<QString>(); }, [](const std::optional<QString>&) {});
}

} // namespace

ToolAceEditorIOView::ToolAceEditorIOView(plimsworth::Binding<QString> input, plimsworth::Binding<QString> output,
    const Option& inputOption, const Option& outputOption, QWidget* optionView, QWidget* parent)
    : QScrollArea(parent)
    , m_input(std::move(input))
    , m_output(std::move(output))
{
    View::setUpScrolling(*this, Qt::ScrollBarAsNeeded);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    auto* paneRow = new QWidget(page);
    auto* row = new QHBoxLayout(paneRow);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    row->setContentsMargins(padding, padding, padding, padding * 2);
    row->setSpacing(static_cast<int>(plimsworth::Metrics::Spacing::medium));

    // A text the tool refuses (too long) leaves the pane, which shows the input kept again.
    const plimsworth::Binding<QString> inputBinding = m_input;
    // The binding is read back after the write: if it does not hold the text just typed, the tool
    // kept something else and the editor is reloaded to match. The lambda reads m_inputEditor when
    // an edit arrives, by which time the member is assigned.
    m_inputEditor = new EditorView(plimsworth::Binding<QString>([inputBinding] { return inputBinding.get(); },
                                       [this, inputBinding](const QString& text) {
                                           inputBinding.set(text);
                                           if (inputBinding.get() != text) {
                                               m_inputEditor->reload();
                                           }
                                       }),
        noLanguage(), inputOption);
    m_inputSection = View::toolInputSection(
        m_input, [this] { reload(); }, new EditorRoundedBox(m_inputEditor), paneRow);
    m_inputSection->setMinimumHeight(600);

    // The output editor shows the output as a fixed value: what is typed there is dropped.
    const plimsworth::Binding<QString> outputBinding = m_output;
    m_outputEditor = new EditorView(
        plimsworth::Binding<QString>([outputBinding] { return outputBinding.get(); }, [](const QString&) {}),
        noLanguage(), outputOption);
    // Without this, the first reload() with an unchanged output would be taken for a new text and
    // would show as work.
    m_sentOutput = m_output.get(); // the output editor starts with it
    auto* outputBox = new EditorRoundedBox(m_outputEditor);
    m_busy = new BusyIndicatorOverlay(outputBox);
    m_outputSection = View::toolOutputSection(m_output, outputBox, paneRow);
    m_outputSection->setMinimumSize(250, 600);

    row->addWidget(m_inputSection, 1);
    row->addWidget(m_outputSection, 1);
    column->addWidget(paneRow, 1);
    if (optionView != nullptr) {
        column->addWidget(optionView);
    }
    setWidget(page);
}

Option ToolAceEditorIOView::editorOption(const Option& userOption, Language language)
{
    Option option = userOption;
    option.language = language;
    return option;
}

void ToolAceEditorIOView::reload()
{
    // Both editors are refreshed before the comparison below, so an unchanged output skips only
    // the busy tracking. The refresh must also come before evaluate(), whose answer would
    // otherwise say nothing about the new text.
    m_inputEditor->reload();
    m_outputEditor->reload();
    const QString output = m_output.get();
    if (output == m_sentOutput) {
        return;
    }
    m_sentOutput = output;
    // The page runs statements in the order they were sent: the answer to this one comes once
    // it has taken the text.
    const quint64 request = ++m_outputRequest;
    m_outputPending = true;
    updateBusyIndicator();
    // The answer arrives later, possibly after this view is destroyed; the guarded pointer is then
    // null and the answer is dropped.
    const QPointer<ToolAceEditorIOView> self(this);
    m_outputEditor->editor()->host()->host().evaluate(QStringLiteral("0"), [self, request](const ScriptResult&) {
        if (self && request == self->m_outputRequest) {
            self->m_outputPending = false;
            self->updateBusyIndicator();
        }
    });
}

void ToolAceEditorIOView::limitInput(ToolIOManager& manager)
{
    // The callback keeps a plain pointer to the manager, so the manager must outlive the input
    // editor's use of it. The limit is read once here; a later change to it needs another call.
    limitInput(manager.inputLimit(), [model = &manager] { model->refuseTooLongInput(); });
}

void ToolAceEditorIOView::limitInput(qsizetype length, std::function<void()> refused)
{
    m_inputEditor->setMaximumLength(length, std::move(refused));
}

void ToolAceEditorIOView::setWorking(bool working)
{
    // Kept apart from m_outputPending, so that the tool finishing does not hide the indicator
    // while the output page is still taking the text.
    m_toolWorking = working;
    updateBusyIndicator();
}

void ToolAceEditorIOView::updateBusyIndicator()
{
    m_busy->setWorking(isWorking());
}

bool ToolAceEditorIOView::showsBusyIndicator() const
{
    return m_busy->isShown();
}

void ToolAceEditorIOView::setPaneMinimumHeight(int height)
{
    // Replaces the minimum heights set in the constructor; the output's minimum width of 250
    // stays.
    m_inputSection->setMinimumHeight(height);
    m_outputSection->setMinimumHeight(height);
}

void ToolAceEditorIOView::setOptions(const Option& inputOption, const Option& outputOption)
{
    m_inputEditor->setOption(inputOption);
    m_outputEditor->setOption(outputOption);
}

} // namespace brindlet
