#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace brindlet {

class CountRowsView;
class ToolWordCountManager;

// The Word Counter tool's page: the "Input" pane (with Paste and Copy) and, under it, the
// "Count" box. The counts follow the text half a second after the last change, and once when
// the page is shown.
class ToolWordCountView : public QWidget {
    Q_OBJECT
public:
    explicit ToolWordCountView(ToolWordCountManager& manager, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    CountRowsView* counts() const { return m_counts; }

    // The editor's minimum height (points).
    static constexpr int editorMinimumHeight = 200;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showInput(const QString& input);

    ToolWordCountManager& m_manager;
    QPlainTextEdit* m_editor = nullptr;
    CountRowsView* m_counts = nullptr;
};

} // namespace brindlet
