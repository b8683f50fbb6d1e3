#pragma once

#include "store/Tag.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace brindlet {

class SelectColorView;

// The tag editor: a "Tag" field with the name being typed and a "Color" section with the
// swatch grid bound to the tag's colour.
//
// - Each time it comes on screen the field is filled again from the stored name.
// - Each time it leaves the screen (going back, or its window closing) the typed name is
//   written into the tag as typed, even when unchanged or empty; nothing is checked against
//   other tags. Until then the tag and title() keep the stored name.
// - A click on a swatch writes the colour into the tag at once.
// Nothing is saved here; the database's debounced save writes the view context later.
class EditTagView : public QWidget {
    Q_OBJECT
public:
    explicit EditTagView(ObjectRef<Tag> tag, QWidget* parent = nullptr);

    const ObjectRef<Tag>& tag() const { return m_tag; }
    // The name being typed.
    QString name() const;
    void setName(const QString& name);
    // The navigation title: the stored name, or empty text.
    QString title() const;

    // What showing and hiding do; call them directly when the editor is not shown as a widget.
    void onAppear();
    void onDisappear();

    QLineEdit* nameField() const { return m_nameField; }
    SelectColorView* colorGrid() const { return m_colors; }

signals:
    void titleChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tagMayHaveChanged();

    ObjectRef<Tag> m_tag;
    QLineEdit* m_nameField = nullptr;
    SelectColorView* m_colors = nullptr;
    QString m_title;
};

} // namespace brindlet
