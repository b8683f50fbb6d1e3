#pragma once

#include "tools/text/ToolNumberBaseManager.h"

#include <QList>
#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace brindlet {

class SectionView;

// The Number Base tool's page: one titled row per base, each with Paste and Copy. Typing in a
// row converts from it into the other rows; a value pasted through a row's Paste button converts
// from that row, whichever row has the focus.
class ToolNumberBaseView : public QWidget {
    Q_OBJECT
public:
    using Base = ToolNumberBaseManager::Base;

    explicit ToolNumberBaseView(ToolNumberBaseManager& manager, QWidget* parent = nullptr);

    QPlainTextEdit* editor(Base base) const { return m_editors.value(static_cast<int>(base)); }
    SectionView* section(Base base) const { return m_sections.value(static_cast<int>(base)); }
    // The base whose editor holds the keyboard focus.
    std::optional<Base> focusBase() const { return m_focus; }

    // Each editor's minimum and maximum height (points).
    static constexpr int editorMinimumHeight = 30;
    static constexpr int editorMaximumHeight = 72;
    // The opacity of a row that still shows the number of an earlier input.
    static constexpr double staleOpacity = 0.35;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void basesChanged();
    void showStaleRows();

    ToolNumberBaseManager& m_manager;
    QList<QPlainTextEdit*> m_editors;
    QList<SectionView*> m_sections;
    std::optional<Base> m_focus;
};

} // namespace brindlet
