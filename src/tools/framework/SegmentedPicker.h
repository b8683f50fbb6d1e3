#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace brindlet {

// A segmented picker: the choices side by side as one joined control, exactly one of them
// selected. It keeps its own size and does not stretch. Choosing a segment announces its
// index; the owner writes it to its model and shows the model's choice with setCurrent().
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    int current() const;
    void setCurrent(int index);

    QAbstractButton* segment(int index) const;
    int count() const;

signals:
    void chosen(int index);

private:
    void applyStyle();

    QButtonGroup* m_group = nullptr;
};

} // namespace brindlet
