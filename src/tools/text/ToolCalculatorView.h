#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace brindlet {

class BusyIndicatorOverlay;
class ToolCalculatorManager;

// The Calculator tool's page: the "Expression" pane (Paste only) beside the "Result" box, which
// shows one large, selectable row per result at its trailing edge (scrolling inside the box
// when they do not fit). The results follow 0.2 s
// after the last edit, and 0.2 s after the page is shown; an evaluation that takes longer than
// the busy indicator's delay shows it over the box until its rows arrive.
class ToolCalculatorView : public QWidget {
    Q_OBJECT
public:
    explicit ToolCalculatorView(ToolCalculatorManager& manager, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    // The rows shown, in order.
    QList<QLabel*> rows() const;
    bool showsBusyIndicator() const;

    static constexpr int editorHeight = 300;
    static constexpr int resultHeight = 600;
    // Rows made at most (an answer may list a million values); past them a line below the rows
    // says how many there are.
    static constexpr int maximumShownRows = 50;
    QLabel* moreRowsNote() const { return m_moreRows; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showResults();

    ToolCalculatorManager& m_manager;
    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_moreRows = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
};

} // namespace brindlet
