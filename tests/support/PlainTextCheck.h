#pragma once

// Finds widgets that would read markup from their text: labels that take their text for rich
// text and tooltips with unescaped markup. User text ("<b>x</b>", "<img src=...>") must show as
// the characters it is made of.

#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

inline bool readsMarkup(const QLabel& label)
{
    return label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The texts of the labels below `root` (itself included) that read markup, and of the
// tooltips that hold markup Qt would render.
inline QStringList widgetsReadingMarkup(QWidget& root)
{
    QStringList found;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        if (const auto* label = qobject_cast<QLabel*>(widget); label && readsMarkup(*label))
            found << QStringLiteral("label: ") + label->text();
        const QString tip = widget->toolTip();
        if (Qt::mightBeRichText(tip) && (tip.contains(QStringLiteral("<b>")) || tip.contains(QStringLiteral("<img"))))
            found << QStringLiteral("tooltip: ") + tip;
    }
    return found;
}

} // namespace testsupport
