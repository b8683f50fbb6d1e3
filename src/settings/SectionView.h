#pragma once

#include "settings/ActionButtons.h"

#include <QWidget>

#include <optional>

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

// A titled block: a header row with the title in the section title style and, at its trailing
// end, the "Paste" and "Copy" buttons for what is given; below it the content, as wide as the
// block and aligned to its leading edge.
class SectionView : public QWidget {
    Q_OBJECT
public:
    SectionView(const QString& header, std::optional<ActionButtons::CopySource> copy,
        std::optional<plimsworth::Binding<QString>> paste, QWidget* content, QWidget* parent = nullptr);

    plimsworth::TextLabel* headerLabel() const { return m_header; }
    ActionButtons* actionButtons() const { return m_buttons; }
    QWidget* content() const { return m_content; }

private:
    plimsworth::TextLabel* m_header = nullptr;
    ActionButtons* m_buttons = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace brindlet
