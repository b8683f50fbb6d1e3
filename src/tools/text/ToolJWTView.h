#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace brindlet {

class BusyIndicatorOverlay;
class EditorView;
class SectionView;
class Store;
class ToolJWTManager;

// The JWT tool's page: the "JWT String" pane on the left; "Header", "Payload" (JSON) and
// "Signature" stacked on the right, each a code editor with Paste and Copy; below them the
// "Encode" and "Decode" actions. The panes follow the user's editor settings with their own
// language. Decoded panes change only when "Decode" succeeds; the busy indicator shows over them
// while a long token is decoded.
class ToolJWTView : public QWidget {
    Q_OBJECT
public:
    // The editors follow the editor settings of `store`.
    ToolJWTView(ToolJWTManager& manager, Store& store, QWidget* parent = nullptr);

    // The panes in the order "JWT String", "Header", "Payload", "Signature".
    const QList<SectionView*>& sections() const { return m_sections; }
    const QList<EditorView*>& editors() const { return m_editors; }
    QPushButton* encodeButton() const { return m_encode; }
    QPushButton* decodeButton() const { return m_decode; }
    // Shown over the decoded panes while a long token is decoded.
    const BusyIndicatorOverlay* busyIndicator() const { return m_busy; }

    // Each pane's least height, and the token pane's greatest (points).
    static constexpr int paneMinimumHeight = 120;
    static constexpr int tokenPaneMaximumHeight = 600;

private:
    void reload();

    QList<SectionView*> m_sections;
    QList<EditorView*> m_editors;
    QPushButton* m_encode = nullptr;
    QPushButton* m_decode = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
};

} // namespace brindlet
