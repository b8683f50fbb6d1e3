#include "editors/web/EditorView.h"

#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace brindlet {

namespace {

// Paints the window background at a given opacity over the editor: fully opaque while the page
// loads, then fading out, so the editor appears to fade in. The web view itself is never given a
// graphics effect.
class EditorCover final : public QWidget {
public:
    explicit EditorCover(QWidget* parent)
        : QWidget(parent)
    {
        setAutoFillBackground(false);
    }

    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }
    qreal opacity() const { return m_opacity; }

protected:
    // A click on the editor while it loads gives it the keyboard: what is typed next is held for
    // the page and goes in once it can take it.
    void mousePressEvent(QMouseEvent* event) override
    {
        parentWidget()->setFocus(Qt::MouseFocusReason);
        event->accept();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor color = palette().color(QPalette::Window);
        color.setAlphaF(static_cast<float>(m_opacity));
        painter.fillRect(rect(), color);
    }

private:
    qreal m_opacity = 1.0;
};

} // namespace

EditorView::EditorView(plimsworth::Binding<QString> text, plimsworth::Binding<std::optional<QString>> language,
    const Option& option, const Events& events, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_language(std::move(language))
    , m_option(option)
    , m_events(events)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor
        = new AceEditorView(m_text.get(), effectiveOption(m_option, m_language.get()), wrappedEvents(m_events), this);
    layout->addWidget(m_editor);
    setFocusProxy(m_editor);
    connect(m_editor, &AceEditorView::contentChanged, this, [this](const QString& changed) { m_text.set(changed); });
    // After a renderer crash the new page shows what the binding holds now.
    connect(m_editor, &AceEditorView::pageReloading, this, &EditorView::reload);

    m_cover = new EditorCover(this);
    m_cover->setObjectName(QStringLiteral("editorCover"));
    auto* coverLayout = new QVBoxLayout(m_cover);
    m_progress = new QProgressBar(m_cover);
    m_progress->setRange(0, 0); // indeterminate
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(96);
    coverLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    m_cover->setGeometry(rect());
    m_cover->raise();
}

EditorView::~EditorView() = default;

Option EditorView::effectiveOption(const Option& option, const std::optional<QString>& language)
{
    Option effective = option;
    if (language) {
        if (const std::optional<Language> named = Language::fromRawValue(*language)) {
            effective.language = *named;
        }
    }
    return effective;
}

void EditorView::reload()
{
    m_editor->setOption(effectiveOption(m_option, m_language.get()));
    m_editor->setContent(m_text.get());
}

void EditorView::deliverPendingEdits()
{
    m_editor->host()->host().deliverPendingReports();
}

void EditorView::setOption(const Option& option)
{
    m_option = option;
    m_editor->setOption(effectiveOption(m_option, m_language.get()));
}

void EditorView::setMaximumLength(qsizetype length, std::function<void()> refused)
{
    QPointer<EditorView> self(this);
    m_events.onTextTooLong = [self, refused = std::move(refused)](qsizetype) {
        if (refused) {
            refused();
        }
        if (self) {
            self->reload();
        }
    };
    m_editor->setEvents(wrappedEvents(m_events));
    m_editor->setMaximumLength(length);
}

Events EditorView::wrappedEvents(const Events& events)
{
    // The page's load event is this view's own: the caller's onLoad is not called.
    Events wrapped = events;
    QPointer<EditorView> self(this);
    wrapped.onLoad = [self] {
        if (self) {
            self->pageLoaded();
        }
    };
    return wrapped;
}

void EditorView::pageLoaded()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    m_progress->hide();
    // The editor takes clicks from now on: the fading veil only paints over it.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cover = static_cast<EditorCover*>(m_cover);
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(200);
    m_fade->setEasingCurve(QEasingCurve::InQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, cover,
        [cover](const QVariant& value) { cover->setOpacity(value.toReal()); });
    connect(m_fade, &QVariantAnimation::finished, cover, &QWidget::hide);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
    emit loaded();
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_cover->setGeometry(rect());
}

} // namespace brindlet
