#pragma once

#include "store/Tag.h"

#include <QAbstractButton>

namespace brindlet {

// The tag chip: a capsule with the "tag" symbol ("tag.fill" when selected) and the tag's name.
// Selected, it is filled with the tag's colour at 10 % and ringed with it at 30 %; unselected,
// it has no fill and a separator-coloured ring. A 4-point margin surrounds the capsule, so chips
// placed side by side with no spacing stand 8 points apart; only the capsule takes clicks.
//
// The chip follows its tag: a new name or colour in the view context redraws it. It has no
// action of its own; connect to clicked() (a left click on the capsule) or set a context menu.
//
//     auto* chip = new TagCell(tag, snippet->tags().contains(tag));
//     connect(chip, &TagCell::clicked, this, [=] { toggle(tag); });
//     flowLayout->addWidget(chip);
class TagCell : public QAbstractButton {
    Q_OBJECT
public:
    TagCell(ObjectRef<Tag> tag, bool isSelected, QWidget* parent = nullptr);

    const ObjectRef<Tag>& tag() const { return m_tag; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    // The name shown: the stored name, or empty text.
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void changeEvent(QEvent* event) override;

private:
    QRectF capsuleRect() const;
    void tagMayHaveChanged();

    ObjectRef<Tag> m_tag;
    bool m_isSelected = false;
    QString m_shownName;
    std::optional<QString> m_shownColor;
};

} // namespace brindlet
