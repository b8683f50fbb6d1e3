/*
 * Shows one editor per base and keeps the editors and the model in step. Typing writes the row to
 * the model, whose signal comes back to basesChanged(); that refreshes differing editors, converts
 * from the focused row and fades outdated ones. The model's updating flag stops the signals sent
 * during a conversion from starting another.
 */
#include "tools/text/ToolNumberBaseView.h"

#include "settings/SectionView.h"
#include "tools/framework/ScrollingPage.h"
#include "tools/framework/ToolTextEditorStyle.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

ToolNumberBaseView::ToolNumberBaseView(ToolNumberBaseManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(16);

    ToolNumberBaseManager* model = &manager;
    // Editors are appended in this order and later looked up by the base's value, so the two must
    // agree.
    for (Base base : ToolNumberBaseManager::allCases()) {
        auto* editor = new QPlainTextEdit;
        View::toolTextEditorStyle(*editor);
        editor->setMinimumHeight(editorMinimumHeight);
        editor->setMaximumHeight(editorMaximumHeight); // a number takes a line or two; rows stay compact
        // Filled before textChanged is connected, so the first text is not written back to the
        // model.
        editor->setPlainText(manager.text(base));
        editor->installEventFilter(this);
        auto* section = new SectionView(ToolNumberBaseManager::title(base),
            ActionButtons::CopySource([model, base] { return model->text(base); }),
            plimsworth::Binding<QString>([model, base] { return model->text(base); },
                [model, base](const QString& text) { model->paste(base, text); }),
            editor);
        column->addWidget(section);
        m_editors << editor;
        m_sections << section;
        connect(editor, &QPlainTextEdit::textChanged, this,
            [this, editor, base] { m_manager.setText(base, editor->toPlainText()); });
    }
    column->addStretch(1);

    View::scrollingPage(this, form);

    connect(model, &ToolNumberBaseManager::basesChanged, this, &ToolNumberBaseView::basesChanged);
}

void ToolNumberBaseView::basesChanged()
{
    for (Base base : ToolNumberBaseManager::allCases()) {
        QPlainTextEdit* editor = m_editors[static_cast<int>(base)];
        // The row being typed in already matches and is skipped; setPlainText() would reset its
        // cursor and undo history.
        if (editor->toPlainText() != m_manager.text(base)) {
            editor->setPlainText(m_manager.text(base)); // a converted row, or a paste
        }
    }
    // The focused row is the source of what the user typed; the rows a conversion writes are not.
    if (m_focus && !m_manager.isUpdating()) {
        // Each row written here signals and re-enters this method with the flag set, which
        // refreshes the editors without converting again.
        m_manager.convert(*m_focus);
    }
    showStaleRows();
}

void ToolNumberBaseView::showStaleRows()
{
    for (Base base : ToolNumberBaseManager::allCases()) {
        QPlainTextEdit* editor = m_editors[static_cast<int>(base)];
        const bool stale = m_manager.isStale(base);
        // The effect's presence is the record of whether a row is faded, so unchanged rows are
        // left alone.
        if (stale == (editor->graphicsEffect() != nullptr)) {
            continue;
        }
        if (stale) {
            // Faded, so a number left from an earlier input is not read as the value of this one.
            auto* fade = new QGraphicsOpacityEffect(editor);
            fade->setOpacity(staleOpacity);
            editor->setGraphicsEffect(fade);
            editor->setAccessibleDescription(QStringLiteral("Out of date: the edited row holds no number"));
        } else {
            // Qt deletes the installed effect when it is replaced.
            editor->setGraphicsEffect(nullptr);
            editor->setAccessibleDescription(QString());
        }
    }
}

bool ToolNumberBaseView::eventFilter(QObject* watched, QEvent* event)
{
    // For an object that is not an editor the cast gives null, which is not in the list, so the
    // index is -1.
    const int index = static_cast<int>(m_editors.indexOf(qobject_cast<QPlainTextEdit*>(watched)));
    if (index >= 0) {
        if (event->type() == QEvent::FocusIn) {
            m_focus = ToolNumberBaseManager::base(index);
        } else if (event->type() == QEvent::FocusOut && m_focus == ToolNumberBaseManager::base(index)) {
            m_focus.reset();
        }
    }
    // Focus is only observed here; the event still goes on to the editor.
    return QWidget::eventFilter(watched, event);
}

} // namespace brindlet
