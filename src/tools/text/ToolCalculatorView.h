#pragma once

#include "foundation/MainQueueSteps.h"

#include <QFont>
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
// when they do not fit), or the message of an evaluation a limit stopped. The results follow 0.2 s
// after the last edit, and 0.2 s after the page is shown; an evaluation that takes longer than
// the busy indicator's delay shows it over the box until its rows arrive. Rows are made
// rowsPerTurn at a time, the first in the call that shows the answer, the others a step each of
// the main-queue line (plimsworth::MainQueueSteps), so a long answer never holds the window.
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
    static constexpr int maximumShownRows = 1000;
    static constexpr int rowsPerTurn = 25;
    QLabel* moreRowsNote() const { return m_moreRows; }
    // Says why an evaluation gave no rows, when a limit stopped it (hidden otherwise).
    QLabel* messageLabel() const { return m_message; }
    // Whether rows of the last answer are still being made.
    bool isAddingRows() const { return m_nextRow < m_shownRows; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showResults();
    // Makes the next rowsPerTurn rows; whether some are still missing.
    bool addRows();

    ToolCalculatorManager& m_manager;
    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_moreRows = nullptr;
    QLabel* m_message = nullptr;
    QFont m_rowFont;
    qsizetype m_nextRow = 0; // of the manager's results
    qsizetype m_shownRows = 0;
    // Makes the rest of the answer's rows; a newer answer stops the making of the last one's.
    plimsworth::MainQueueSteps m_rowSteps;
    BusyIndicatorOverlay* m_busy = nullptr;
};

} // namespace brindlet
