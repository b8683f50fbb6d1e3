#pragma once

#include <QObject>
#include <QString>

namespace brindlet {

// The quick note of the tray popover: a title and a text that "Add" turns into a new snippet.
class MenuBarViewModel : public QObject {
    Q_OBJECT
public:
    explicit MenuBarViewModel(QObject* parent = nullptr);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const QString& text() const { return m_text; }
    void setText(const QString& text);

    // Adds the note to the library as a new top-level snippet in the editor language of the
    // preferences, then empties the note. Without a store it does nothing and the note stays.
    // Nothing is saved here: the store's deferred save writes it.
    void save();

signals:
    void titleChanged();
    void textChanged();

private:
    QString m_title;
    QString m_text;
};

} // namespace brindlet
