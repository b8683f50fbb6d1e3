#pragma once

#include <QWidget>

class QGroupBox;

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

// A titled option box: the title in the section title style at the leading edge (none for an
// empty title), and below it a group box holding the content, as wide as the view and aligned
// to its leading edge.
class OptionSectionView : public QWidget {
    Q_OBJECT
public:
    OptionSectionView(const QString& header, QWidget* content, QWidget* parent = nullptr);

    plimsworth::TextLabel* headerLabel() const { return m_header; }
    QGroupBox* box() const { return m_box; }

private:
    plimsworth::TextLabel* m_header = nullptr;
    QGroupBox* m_box = nullptr;
};

} // namespace brindlet
