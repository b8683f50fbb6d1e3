/*
 * Pushes an editor configuration into a text view and writes the user's edits and selection back
 * through the configuration's bindings. The widget builds a representable from each configuration
 * it receives; the first one creates the coordinator and the view, and later ones update that same
 * pair. Downwards, pushConfiguration() sets theme, language, text, selection and interaction in
 * that order. Upwards, the view's signals reach the coordinator, which stores into the bindings.
 * Both directions share one update flag, held by pointer, so changes caused by a push are not
 * mistaken for the user's.
 */
#include "editors/native/UXCodeTextViewRepresentable.h"

#include <QVBoxLayout>

namespace gallimont {

namespace {

// Sets the flag for the life of the object, so no change the view reports while the
// configuration is pushed is written back.
class UpdatingScope {
public:
    explicit UpdatingScope(ReferenceTypeBool& flag)
        : m_flag(flag)
    {
        m_flag.value = true;
    }
    ~UpdatingScope() { m_flag.value = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    ReferenceTypeBool& m_flag;
};

} // namespace

UXCodeTextViewRepresentable::UXCodeTextViewRepresentable(
    const CodeEditor& editor, std::shared_ptr<ReferenceTypeBool> isCurrentlyUpdatingView)
    : source(editor.source)
    , selection(editor.selection)
    , fontSize(editor.fontSize)
    , language(editor.language)
    , themeName(editor.themeName)
    , flags(editor.flags)
    , indentStyle(editor.indentStyle)
    , inset(editor.inset)
    , autoPairs(editor.autoPairs)
    , autoscroll(editor.autoscroll)
    , isCurrentlyUpdatingView(std::move(isCurrentlyUpdatingView))
{
}

// --- Coordinator --------------------------------------------------------------------------------

UXCodeTextViewRepresentable::Coordinator::Coordinator(UXCodeTextViewRepresentable parent)
    : parent(std::move(parent))
{
}

bool UXCodeTextViewRepresentable::Coordinator::allowCopy() const
{
    // Either flag is enough: an editable view permits copying even without the selectable flag,
    // and only a view with neither refuses.
    return parent.flags.contains(Flags::editable) || parent.flags.contains(Flags::selectable);
}

std::optional<double> UXCodeTextViewRepresentable::Coordinator::fontSize() const
{
    if (parent.fontSize) {
        return parent.fontSize->get();
    }
    return std::nullopt;
}

void UXCodeTextViewRepresentable::Coordinator::setFontSize(std::optional<double> size)
{
    // An absent size is ignored, so the binding keeps its last value.
    if (parent.fontSize && size) {
        parent.fontSize->set(*size);
    }
}

void UXCodeTextViewRepresentable::Coordinator::textDidChange(UXCodeTextView* view)
{
    if (!view || parent.isCurrentlyUpdatingView->value) {
        return;
    }
    parent.source.set(view->string());
}

void UXCodeTextViewRepresentable::Coordinator::textViewDidChangeSelection(UXCodeTextView* view)
{
    if (!view || parent.isCurrentlyUpdatingView->value || !parent.selection) {
        return;
    }
    const TextRange range = view->selectedStringRange();
    // Storing only a different range keeps an unchanged selection from triggering the binding
    // again.
    if (range != parent.selection->get()) {
        parent.selection->set(range);
    }
}

// --- Representable ------------------------------------------------------------------------------

std::unique_ptr<UXCodeTextViewRepresentable::Coordinator> UXCodeTextViewRepresentable::makeCoordinator() const
{
    return std::make_unique<Coordinator>(*this);
}

UXCodeTextView* UXCodeTextViewRepresentable::makeView(Coordinator& coordinator, QWidget* parent) const
{
    auto* view = new UXCodeTextView(parent);
    view->setDelegate(&coordinator);
    view->setUndoRedoEnabled(true);
    view->setTextContainerInset(inset);
    // The lambdas hold the coordinator by reference, so it must outlive the view. Having the view
    // as context object ends the connections when it is destroyed.
    QObject::connect(
        view, &UXCodeTextView::textDidChange, view, [view, &coordinator] { coordinator.textDidChange(view); });
    QObject::connect(view, &UXCodeTextView::selectionDidChange, view,
        [view, &coordinator] { coordinator.textViewDidChangeSelection(view); });
    pushConfiguration(*view);
    return view;
}

void UXCodeTextViewRepresentable::updateView(UXCodeTextView& view, Coordinator& coordinator) const
{
    // The coordinator follows the newest configuration: its bindings, flags and font size.
    coordinator.parent = *this;
    if (view.delegate() != &coordinator) {
        view.setDelegate(&coordinator);
    }
    view.setTextContainerInset(inset);
    pushConfiguration(view);
}

void UXCodeTextViewRepresentable::pushConfiguration(UXCodeTextView& view) const
{
    const UpdatingScope updating(*isCurrentlyUpdatingView);
    if (fontSize) {
        view.applyTheme(themeName, fontSize->get());
    } else {
        view.applyTheme(themeName);
    }
    view.setLanguage(language ? std::optional<QString>(language->rawValue()) : std::nullopt);
    view.indentStyle = indentStyle;
    view.isSmartIndentEnabled = flags.contains(Flags::smartIndent);
    view.autoPairCompletion = autoPairs;
    const QString text = source.get();
    // setString() is an undoable edit of the whole text, so text that already matches, such as an
    // edit just written to the source, is left alone.
    if (text != view.string()) {
        view.setString(text);
    }
    // Must follow the text, because ranges are clamped to what the view holds: a caret wanted at 5
    // would land at 2 if the old two-character text were still there.
    if (selection) {
        const TextRange wanted = selection->get();
        if (wanted != view.selectedStringRange()) {
            view.setSelectedStringRange(wanted, autoscroll);
        }
    }
    view.setReadOnly(!flags.contains(Flags::editable));
    Qt::TextInteractionFlags interaction = Qt::NoTextInteraction;
    if (flags.contains(Flags::selectable)) {
        interaction |= Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    }
    if (flags.contains(Flags::editable)) {
        interaction |= Qt::TextEditorInteraction;
    }
    // Comes after setReadOnly(), which in Qt's text editors replaces the interaction flags itself.
    // With neither flag set, the view ends up with no interaction.
    view.setTextInteractionFlags(interaction);
}

// --- Widget -------------------------------------------------------------------------------------

CodeEditorWidget::CodeEditorWidget(const CodeEditor& editor, QWidget* parent)
    : QWidget(parent)
{
    const UXCodeTextViewRepresentable representable(editor, m_isCurrentlyUpdatingView);
    m_coordinator = representable.makeCoordinator();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = representable.makeView(*m_coordinator, this);
    layout->addWidget(m_textView);
    setFocusProxy(m_textView);
}

CodeEditorWidget::~CodeEditorWidget()
{
    // The view goes first: it must not call a coordinator that is gone.
    delete m_textView;
    m_textView = nullptr;
}

void CodeEditorWidget::setConfig(const CodeEditor& editor)
{
    UXCodeTextViewRepresentable(editor, m_isCurrentlyUpdatingView).updateView(*m_textView, *m_coordinator);
}

} // namespace gallimont
