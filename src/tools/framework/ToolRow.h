#pragma once

#include "tools/framework/AnyTool.h"

#include <QWidget>

class QLabel;

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

// One tool in a list: its symbol in the accent colour, its name and (when not empty) its
// description below in the secondary colour, and a yellow star when it is a favourite.
class ToolRow : public QWidget {
    Q_OBJECT
public:
    ToolRow(const AnyTool& tool, bool isFavorite, QWidget* parent = nullptr);

    const AnyTool& tool() const { return m_tool; }
    bool isFavorite() const { return m_isFavorite; }
    plimsworth::TextLabel* nameLabel() const { return m_name; }
    // nullptr when the description is empty.
    plimsworth::TextLabel* descriptionLabel() const { return m_description; }
    // nullptr when the tool is not a favourite.
    QLabel* star() const { return m_star; }

    // Whether a separator line is drawn at the top edge too (the bottom edge always has one).
    void setShowsTopSeparator(bool shows);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnyTool m_tool;
    bool m_isFavorite;
    bool m_showsTopSeparator = false;
    plimsworth::TextLabel* m_name = nullptr;
    plimsworth::TextLabel* m_description = nullptr;
    QLabel* m_star = nullptr;
};

} // namespace brindlet
