#pragma once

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
// The same background and corners, without padding, for a rich text pane (the text view of an
// AttributedTextView).
void toolTextPaneBackground(QPlainTextEdit& view);

} // namespace brindlet::View
