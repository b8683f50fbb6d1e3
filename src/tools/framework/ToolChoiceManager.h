#pragma once

#include "tools/framework/ToolIOManager.h"

#include <QStringList>

namespace brindlet {

// The model of a tool whose output is its input run through one of a fixed list of choices
// (the Text Case transforms, the Hash algorithms): the input, the output and the index of the
// current choice. The tool's manager names the choices and gives them a typed face.
class ToolChoiceManager : public ToolIOManager {
    Q_OBJECT
public:
    int choice() const { return m_choice; }
    void setChoice(int choice);

    // The choices' titles, in order.
    virtual QStringList choiceTitles() const = 0;

signals:
    void choiceChanged(int choice);

protected:
    explicit ToolChoiceManager(QObject* parent = nullptr);

private:
    int m_choice = 0;
};

} // namespace brindlet
