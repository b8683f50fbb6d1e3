#include "ui-kit/PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace plimsworth {

QLabel* PlainText::label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString PlainText::toolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Shown as rich text, escaped, with its spaces and line breaks kept.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

QString PlainText::actionText(const QString& text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace plimsworth
