#pragma once

#include "tools/diff/MonacoDiffView.h"
#include "tools/diff/ToolDiffManager.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFormLayout;
class QStackedWidget;

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

class BusyIndicatorOverlay;
class ColouredTextPane;
class LargeTextEdit;
class SegmentedPicker;

// The Diff tool's page: the content of the current mode above the options form. Edit shows the
// two texts to type in, Diff the two coloured texts of the last comparison, Visual the Monaco
// diff (made when the mode is entered, dropped when it is left; the busy indicator over it until
// Monaco shows the diff). Above the two coloured texts, a line says when a limit stopped the
// comparison. The form holds "Mode" and below it, in Diff, "Compare", in Visual, "Style", in one
// row that keeps its size in Edit too, so Mode never moves.
class ToolDiffView : public QWidget {
    Q_OBJECT
public:
    explicit ToolDiffView(ToolDiffManager& manager = ToolDiffManager::shared(), QWidget* parent = nullptr);

    SegmentedPicker* modePicker() const { return m_mode; }
    QComboBox* comparePicker() const { return m_compare; }
    QComboBox* stylePicker() const { return m_style; }
    bool isCompareShown() const;
    bool isStyleShown() const;
    LargeTextEdit* editor1() const { return m_editor1; }
    LargeTextEdit* editor2() const { return m_editor2; }
    ColouredTextPane* diffView1() const { return m_diff1; }
    ColouredTextPane* diffView2() const { return m_diff2; }
    // The line above the coloured texts saying why the last comparison was stopped (hidden when
    // it ran to its end).
    plimsworth::TextLabel* stopMessageLabel() const { return m_stopped; }
    MonacoDiffView* visualView() const { return m_visual; }
    // The busy indicator over the Visual mode while its diff is on its way.
    BusyIndicatorOverlay* visualBusy() const { return m_visualBusy; }

private:
    QWidget* editContent();
    QWidget* diffContent();
    QWidget* optionsForm();
    void showMode(ToolDiffManager::Mode mode);
    void showComparison();
    void showStopMessage();

    ToolDiffManager& m_manager;
    QStackedWidget* m_content = nullptr;
    QWidget* m_edit = nullptr;
    QWidget* m_diff = nullptr;
    QWidget* m_visualHolder = nullptr;
    QPointer<MonacoDiffView> m_visual;
    BusyIndicatorOverlay* m_visualBusy = nullptr;
    LargeTextEdit* m_editor1 = nullptr;
    LargeTextEdit* m_editor2 = nullptr;
    ColouredTextPane* m_diff1 = nullptr;
    ColouredTextPane* m_diff2 = nullptr;
    plimsworth::TextLabel* m_stopped = nullptr;
    QFormLayout* m_rows = nullptr;
    SegmentedPicker* m_mode = nullptr;
    // The row below Mode: nothing in Edit, Compare in Diff, Style in Visual.
    QStackedWidget* m_optionLabels = nullptr;
    QStackedWidget* m_options = nullptr;
    QComboBox* m_compare = nullptr;
    QComboBox* m_style = nullptr;
};

} // namespace brindlet
