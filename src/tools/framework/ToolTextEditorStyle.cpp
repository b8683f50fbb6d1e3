/*
 * Styles text panes through a style sheet built from the current appearance colours. Style sheet
 * colours are plain text and do not change by themselves, so the sheet is built again at each
 * appearance change. The two public functions differ in padding, and only the editor one sets a
 * font.
 */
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
    // Black with alpha 0.2 at opacity 0.3 gives "rgba(0, 0, 0, 0.060)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF() * opacity, 0, 'f', 3);
}

void applyColors(QAbstractScrollArea& pane, int padding)
{
    // Naming the pane's class in the selector keeps the rule off child widgets of other classes,
    // such as scroll bars.
    pane.setStyleSheet(
        QStringLiteral("%3 { background: %1; border: none; border-radius: 6px; padding: %4px; color: %2; }")
            .arg(rgba(plimsworth::Color::separator().toQColor(), 0.3),
                plimsworth::Color::label().toQColor().name(QColor::HexArgb),
                // A style sheet names a class of a namespace with "--" for "::".
                QString::fromLatin1(pane.metaObject()->className()).replace(QStringLiteral("::"), QStringLiteral("--")))
            .arg(padding));
}

void applyColorsFollowingAppearance(QAbstractScrollArea& pane, int padding)
{
    pane.setFrameShape(QFrame::NoFrame);
    pane.viewport()->setAutoFillBackground(false);
    applyColors(pane, padding);
    // The pane is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, &pane,
        [target = &pane, padding] { applyColors(*target, padding); });
}

} // namespace

void toolTextEditorStyle(QPlainTextEdit& editor)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch family takes the body style's size, not the system's own size for that font.
    font.setPointSizeF(plimsworth::font(plimsworth::TextStyle::body).pointSizeF());
    editor.setFont(font);
    applyColorsFollowingAppearance(editor, 8);
}

void toolTextPaneBackground(QAbstractScrollArea& view)
{
    applyColorsFollowingAppearance(view, 0);
}

} // namespace brindlet::View
