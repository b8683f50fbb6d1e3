#include "tools/diff/ToolDiffView.h"

#include "foundation/Metrics.h"
#include "foundation/Scheduler.h"
#include "settings/SectionView.h"
#include "tools/diff/MonacoDiffView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/ColouredTextPane.h"
#include "tools/framework/LargeTextEdit.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/SegmentedPicker.h"
#include "tools/framework/ToolIOPage.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "ui-kit/TextLabel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brindlet {

namespace {

constexpr int paneHeight = 600;

// A text pane bound both ways to one of the manager's texts, with the line below it that says
// when it shows only the start of a text too long to show whole. It takes texts of megabytes and
// lines of any length without holding the window (LargeTextEdit).
QWidget* textPane(LargeTextEdit*& editor, const QString& name, ToolDiffManager& manager,
    const QString& (ToolDiffManager::*get)() const, void (ToolDiffManager::*set)(const QString&),
    void (ToolDiffManager::*changed)(const QString&))
{
    editor = new LargeTextEdit;
    editor->setAccessibleName(name);
    View::toolTextEditorStyle(*editor);
    editor->setFixedHeight(paneHeight);
    editor->setTabChangesFocus(true);
    QLabel* notice = nullptr;
    QWidget* pane = LargeTextEdit::paneWithNotice(editor, notice);
    editor->showText((manager.*get)(), *notice);
    QObject::connect(
        editor, &LargeTextEdit::edited, &manager, [&manager, set](const QString& text) { (manager.*set)(text); });
    // A paste through the header's button (what was typed is the text shown, and stays).
    QObject::connect(
        &manager, changed, editor, [editor, notice](const QString& text) { editor->showText(text, *notice); });
    return pane;
}

// The two panes side by side at the top of a scrolling page, under `above` when there is one.
QWidget* twoPanes(QWidget* first, QWidget* second, QWidget* above = nullptr)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    if (above != nullptr) {
        column->addWidget(above);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(int(plimsworth::Metrics::Spacing::medium));
    row->addWidget(first, 1, Qt::AlignTop);
    row->addWidget(second, 1, Qt::AlignTop);
    column->addLayout(row);
    column->addStretch(1);
    auto* scrolling = new QWidget;
    View::scrollingPage(scrolling, page);
    return scrolling;
}

// The form row below Mode, showing one of `options` (a label and its field) or, on page 0 of
// both stacks, nothing. It keeps the size of its largest label and field whichever it shows, so
// the row above it never moves; each field keeps its own width.
void addOptionSlot(QFormLayout& rows, QStackedWidget*& labels, QStackedWidget*& fields,
    const QList<std::pair<QString, QWidget*>>& options)
{
    labels = new QStackedWidget;
    fields = new QStackedWidget;
    labels->addWidget(new QWidget);
    fields->addWidget(new QWidget);
    for (const auto& [title, field] : options) {
        auto* label = new QLabel(title);
        label->setBuddy(field);
        labels->addWidget(label);
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(field);
        row->addStretch(1);
        fields->addWidget(holder);
    }
    rows.addRow(labels, fields);
}

} // namespace

ToolDiffView::ToolDiffView(ToolDiffManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QStackedWidget;
    m_edit = editContent();
    m_diff = diffContent();
    m_visualHolder = new QWidget;
    auto* visualLayout = new QVBoxLayout(m_visualHolder);
    visualLayout->setContentsMargins(0, 0, 0, 0);
    m_visualBusy = new BusyIndicatorOverlay(m_visualHolder);
    m_content->addWidget(m_edit);
    m_content->addWidget(m_diff);
    m_content->addWidget(m_visualHolder);
    layout->addWidget(m_content, 1);
    layout->addWidget(optionsForm(), 0);

    connect(&m_manager, &ToolDiffManager::modeChanged, this, &ToolDiffView::showMode);
    connect(&m_manager, &ToolDiffManager::visualDiffStyleChanged, this, [this] {
        if (m_visual) {
            m_visual->update();
        }
    });
    showMode(m_manager.mode());
}

QWidget* ToolDiffView::editContent()
{
    ToolDiffManager* model = &m_manager;
    const QString title1 = QStringLiteral("Text 1");
    const QString title2 = QStringLiteral("Text 2");
    QWidget* pane1 = textPane(m_editor1, title1, m_manager, &ToolDiffManager::text1, &ToolDiffManager::setText1,
        &ToolDiffManager::text1Changed);
    QWidget* pane2 = textPane(m_editor2, title2, m_manager, &ToolDiffManager::text2, &ToolDiffManager::setText2,
        &ToolDiffManager::text2Changed);
    return twoPanes(new SectionView(
                        title1, [model] { return model->text1(); }, model->text1Binding(), pane1),
        new SectionView(
            title2, [model] { return model->text2(); }, model->text2Binding(), pane2));
}

QWidget* ToolDiffView::diffContent()
{
    ToolDiffManager* model = &m_manager;
    auto pane = [](const QString& name, std::function<AttributedText()> get) {
        // Read only, but the mouse and the keyboard can move through it and select.
        auto* view
            = new ColouredTextPane(plimsworth::Binding<AttributedText>(std::move(get), [](const AttributedText&) {}));
        view->setAccessibleName(name);
        View::toolTextPaneBackground(*view);
        view->setFixedHeight(paneHeight);
        return view;
    };
    const QString title1 = QStringLiteral("Text 1");
    const QString title2 = QStringLiteral("Text 2");
    m_diff1 = pane(title1, [model] { return model->attr1(); });
    m_diff2 = pane(title2, [model] { return model->attr2(); });
    // Why the panes show the texts uncoloured, when a limit stopped the comparison.
    m_stopped = new plimsworth::TextLabel;
    m_stopped->setColor(plimsworth::Color::secondaryLabel());
    showStopMessage();
    connect(model, &ToolDiffManager::comparedChanged, this, &ToolDiffView::showComparison);
    // The headers keep the texts as they are now, which the panes show only after the next
    // comparison.
    return twoPanes(new SectionView(
                        title1, [model] { return model->text1(); }, model->text1Binding(), m_diff1),
        new SectionView(
            title2, [model] { return model->text2(); }, model->text2Binding(), m_diff2),
        m_stopped);
}

QWidget* ToolDiffView::optionsForm()
{
    ToolDiffManager* model = &m_manager;
    QWidget* box = ToolIOPage::formRows(m_rows);

    QStringList modes;
    for (ToolDiffManager::Mode mode : ToolDiffManager::allModes()) {
        modes << ToolDiffManager::rawValue(mode);
    }
    m_mode = new SegmentedPicker(modes);
    m_mode->setCurrent(int(ToolDiffManager::allModes().indexOf(model->mode())));
    connect(m_mode, &SegmentedPicker::chosen, model,
        [model](int index) { model->setMode(ToolDiffManager::allModes().value(index)); });
    m_rows->addRow(QStringLiteral("Mode"), m_mode);

    m_compare = new QComboBox;
    for (Diff::CompareStyle style : Diff::allCompareStyles()) {
        m_compare->addItem(Diff::rawValue(style));
    }
    m_compare->setCurrentIndex(int(Diff::allCompareStyles().indexOf(model->compareStyle())));
    connect(m_compare, &QComboBox::activated, model,
        [model](int index) { model->setCompareStyle(Diff::allCompareStyles().value(index)); });
    connect(model, &ToolDiffManager::compareStyleChanged, m_compare, [picker = m_compare](Diff::CompareStyle style) {
        picker->setCurrentIndex(int(Diff::allCompareStyles().indexOf(style)));
    });

    m_style = new QComboBox;
    for (Monaco::DiffStyle style : Monaco::allDiffStyles()) {
        m_style->addItem(Monaco::rawValue(style));
    }
    m_style->setCurrentIndex(int(Monaco::allDiffStyles().indexOf(model->visualDiffStyle())));
    connect(m_style, &QComboBox::activated, model,
        [model](int index) { model->setVisualDiffStyle(Monaco::allDiffStyles().value(index)); });
    connect(model, &ToolDiffManager::visualDiffStyleChanged, m_style, [picker = m_style](Monaco::DiffStyle style) {
        picker->setCurrentIndex(int(Monaco::allDiffStyles().indexOf(style)));
    });
    addOptionSlot(*m_rows, m_optionLabels, m_options,
        { { QStringLiteral("Compare"), m_compare }, { QStringLiteral("Style"), m_style } });

    return ToolIOPage::optionForm(QString(), box);
}

void ToolDiffView::showComparison()
{
    showStopMessage();
    // Each pane counts its rows on its own (off the main thread for a long text) and shows them as
    // soon as they are counted.
    m_diff1->reload();
    m_diff2->reload();
}

void ToolDiffView::showStopMessage()
{
    m_stopped->setText(m_manager.stopMessage());
    m_stopped->setVisible(!m_manager.stopMessage().isEmpty());
}

bool ToolDiffView::isCompareShown() const
{
    return m_options->currentWidget()->isAncestorOf(m_compare);
}

bool ToolDiffView::isStyleShown() const
{
    return m_options->currentWidget()->isAncestorOf(m_style);
}

void ToolDiffView::showMode(ToolDiffManager::Mode mode)
{
    using Mode = ToolDiffManager::Mode;
    m_mode->setCurrent(int(ToolDiffManager::allModes().indexOf(mode)));
    const int option = mode == Mode::diff ? 1 : mode == Mode::visual ? 2 : 0;
    m_optionLabels->setCurrentIndex(option);
    m_options->setCurrentIndex(option);
    if (mode != Mode::visual && m_visual) {
        delete m_visual;
        m_visualBusy->setWorking(false);
    }
    switch (mode) {
    case Mode::edit:
        m_content->setCurrentWidget(m_edit);
        break;
    case Mode::diff:
        m_diff1->reload();
        m_diff2->reload();
        m_content->setCurrentWidget(m_diff);
        break;
    case Mode::visual: {
        if (!m_visual) {
            ToolDiffManager* model = &m_manager;
            m_visual = new MonacoDiffView(
                plimsworth::Binding<QString>([model] { return model->text1(); }, [](const QString&) {}),
                plimsworth::Binding<QString>([model] { return model->text2(); }, [](const QString&) {}),
                plimsworth::Binding<Monaco::DiffStyle>(
                    [model] { return model->visualDiffStyle(); }, [](const Monaco::DiffStyle&) {}));
            m_visualHolder->layout()->addWidget(m_visual);
            connect(m_visual, &MonacoDiffView::computingChanged, m_visualBusy, &BusyIndicatorOverlay::setWorking);
            m_visualBusy->setWorking(m_visual->isComputing());
        }
        m_content->setCurrentWidget(m_visualHolder);
        break;
    }
    }
}

} // namespace brindlet
