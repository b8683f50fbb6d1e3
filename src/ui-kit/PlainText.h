#pragma once

// User text (names, titles) shown as the characters it is made of. Qt reads markup from a label
// or tooltip text that looks like HTML ("<b>x</b>" bold, "<img src=PATH>" opens PATH on the GUI
// thread) and mnemonics from menu and button titles ("A&B" shows "AB"); these keep it as it is.
//
//   auto* name = plimsworth::PlainText::label(folder->name().value_or(""), row);
//   chip->setToolTip(plimsworth::PlainText::toolTip(snippet->displayTitle()));
//   menu.addAction(plimsworth::PlainText::actionText(folder->name().value_or("")));

#include <QString>

class QLabel;
class QWidget;

namespace plimsworth {

struct PlainText {
    // A label that never reads its text as rich text.
    static QLabel* label(const QString& text = QString(), QWidget* parent = nullptr);
    // A tooltip that shows `text` as it is: text Qt would take for rich text is escaped.
    static QString toolTip(const QString& text);
    // A menu item or button title that shows `text` as it is: every "&" is doubled.
    static QString actionText(const QString& text);
};

} // namespace plimsworth
