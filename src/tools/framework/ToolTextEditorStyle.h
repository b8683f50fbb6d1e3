#pragma once

class QAbstractScrollArea;
class QPlainTextEdit;
class QWidget;

namespace brindlet {
class EditorView;
}

namespace brindlet::View {

// The look of a plain multi-line tool pane: monospaced body text, 8 points of padding, a
// separator-tinted background (30 %) with 6-point rounded corners, no frame. The colours follow
// the appearance.
void toolTextEditorStyle(QPlainTextEdit& editor);
// The same background and corners, without padding, for a coloured text pane (the text view of an
// AttributedTextView, a ColouredTextPane).
void toolTextPaneBackground(QAbstractScrollArea& view);

} // namespace brindlet::View
