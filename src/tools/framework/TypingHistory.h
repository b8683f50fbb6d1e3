#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brindlet {

// What the user typed into a text, for undo and redo, kept apart from how the text is coloured:
// a pane whose owner restyles its characters (regex highlights, a slice per turn) changes formats
// all the time, and Ctrl+Z must take back typing, never colouring. Each step replaces one stretch
// of the text. A key that types on from the end of the last step's insertion, or deletes on from
// its deletion, joins that step, as typing a word is one step.
class TypingHistory {
public:
    struct Edit {
        qsizetype position = 0;
        QString removed;
        QString added;

        bool operator==(const Edit&) const = default;
    };

    // The edit that made `after` of `before`: what lies between their common start and end.
    static Edit between(const QString& before, const QString& after);

    // A new edit: the steps undone before it can no longer be redone.
    void record(const Edit& edit);
    // A text from outside: nothing to take back.
    void clear();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // The step to take back (put `removed` in place of `added` at `position`); it can be redone.
    std::optional<Edit> undo();
    // The step to make again (put `added` in place of `removed` at `position`).
    std::optional<Edit> redo();

private:
    bool join(const Edit& edit);

    QList<Edit> m_steps;
    qsizetype m_done = 0;
    // Whether the last step may take the next key (not once it was undone or redone).
    bool m_open = false;
};

} // namespace brindlet
