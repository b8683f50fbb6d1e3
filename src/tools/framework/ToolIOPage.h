#pragma once

#include <QWidget>

class QFormLayout;

namespace brindlet {

class ToolIOManager;
class ToolIOView;

// The page of a plain two-pane tool: a ToolIOView over the manager's input and output, the
// tool's options below it (full width), kept showing the manager's texts as they change. A tool's
// page derives from it and hands its options to setOptionView().
class ToolIOPage : public QWidget {
    Q_OBJECT
public:
    explicit ToolIOPage(ToolIOManager& manager, QWidget* parent = nullptr);

    ToolIOView* ioView() const { return m_io; }

    // A grouped form section for a tool's options: `header` above a box holding `content`
    // (no title row when `header` is empty), with the page's side margins.
    static QWidget* optionForm(const QString& header, QWidget* content);
    // A box of labelled rows, for optionForm(); the caller adds the rows.
    static QWidget* formRows(QFormLayout*& rows);

protected:
    // Places the tool's option view below the panes (once).
    void setOptionView(QWidget* optionView);

private:
    ToolIOView* m_io = nullptr;
    QWidget* m_options = nullptr;
};

} // namespace brindlet
