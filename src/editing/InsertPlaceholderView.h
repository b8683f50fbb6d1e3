#pragma once

#include "editing/Placeholder.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brindlet {

// Composes one placeholder mark, "{{" name ":" kind "}}", and hands it to `onInsert`; carries the
// recorder of the quick-insert shortcut ("Expander"). "Insert" (or Ctrl+Return) is enabled only
// while the name is one that quick insert recognises as a placeholder name.
class InsertPlaceholderView : public QWidget {
    Q_OBJECT
public:
    using RecorderFactory = std::function<QWidget*(QWidget* parent)>;

    // `onInsert` gets the mark; `dismiss` closes whatever presents the sheet.
    InsertPlaceholderView(
        std::function<void(const QString& mark)> onInsert, std::function<void()> dismiss, QWidget* parent = nullptr);

    // The mark for a name and kind, the name exactly as typed.
    static QString markText(const QString& name, Placeholder::Tag tag);
    // Whether `name` makes a mark that the placeholder syntax recognises, with `name` as its name.
    static bool canInsert(const QString& name);
    // The kinds the picker offers.
    static QList<Placeholder::Tag> offeredTags();

    // Makes the recorder widget of the "quickInsert" shortcut. The module that owns global
    // shortcuts sets it at start-up; without it the "Expander" row is left out.
    static void setRecorderFactory(RecorderFactory factory);
    static const RecorderFactory& recorderFactory();

    QLineEdit* nameField() const { return m_name; }
    QComboBox* tagPicker() const { return m_tags; }
    QLabel* preview() const { return m_preview; }
    QPushButton* insertButton() const { return m_insert; }
    QWidget* recorder() const { return m_recorder; }
    QString mark() const;

    // What Insert does: hands the mark over, then dismisses. Nothing while Insert is disabled.
    void insert();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    std::function<void(const QString&)> m_onInsert;
    std::function<void()> m_dismiss;
    QLineEdit* m_name = nullptr;
    QComboBox* m_tags = nullptr;
    QLabel* m_preview = nullptr;
    QWidget* m_recorder = nullptr;
    QPushButton* m_insert = nullptr;
};

} // namespace brindlet
