#include "tools/framework/ToolTextEditorStyle.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextStyle.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace brindlet::View {

namespace {

QString rgba(QColor color, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF() * opacity, 0, 'f', 3);
}

void applyColors(QPlainTextEdit& editor)
{
    editor.setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 6px; padding: 8px; "
                       "color: %2; }")
            .arg(rgba(plimsworth::Color::separator().toQColor(), 0.3),
                plimsworth::Color::label().toQColor().name(QColor::HexArgb)));
}

} // namespace

void toolTextEditorStyle(QPlainTextEdit& editor)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(plimsworth::font(plimsworth::TextStyle::body).pointSizeF());
    editor.setFont(font);
    editor.setFrameShape(QFrame::NoFrame);
    editor.viewport()->setAutoFillBackground(false);
    applyColors(editor);
    QObject::connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, &editor,
        [target = &editor] { applyColors(*target); });
}

} // namespace brindlet::View
