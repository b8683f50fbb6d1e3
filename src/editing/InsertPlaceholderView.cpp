/*
 * Builds a small form that turns a typed name and a picked kind into placeholder text, and passes
 * that text to a callback. Edits to either field run refresh(), which redraws the preview and
 * enables the button by the same check insert() makes. The button and the keyboard shortcut both
 * end in insert(). The shortcut recorder comes from a process-wide factory, read once while a form
 * is being built.
 */
#include "editing/InsertPlaceholderView.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brindlet {

namespace {

InsertPlaceholderView::RecorderFactory& factoryStorage()
{
    // Created on first use, so a factory can be set during static initialisation of another source
    // file, whatever the order.
    static InsertPlaceholderView::RecorderFactory factory;
    return factory;
}

QString tagTitle(Placeholder::Tag tag)
{
    QString raw = Placeholder::rawValue(tag);
    // Indexing the first character needs a non-empty string; an empty raw value is returned
    // unchanged.
    if (!raw.isEmpty()) {
        raw[0] = raw[0].toUpper();
    }
    return raw;
}

} // namespace

void InsertPlaceholderView::setRecorderFactory(RecorderFactory factory)
{
    // Only forms built afterwards use the new factory; one already on screen keeps the recorder it
    // has, or none.
    factoryStorage() = std::move(factory);
}

const InsertPlaceholderView::RecorderFactory& InsertPlaceholderView::recorderFactory()
{
    return factoryStorage();
}

QString InsertPlaceholderView::markText(const QString& name, Placeholder::Tag tag)
{
    // With the name "city" and a kind whose raw value is "text", this gives "{{city:text}}". The
    // name is neither trimmed nor escaped; canInsert() does the judging.
    return QStringLiteral("{{") + name + QLatin1Char(':') + Placeholder::rawValue(tag) + QStringLiteral("}}");
}

bool InsertPlaceholderView::canInsert(const QString& name)
{
    if (name.isEmpty()) {
        return false;
    }
    // The mark must be found whole by the same finder quick insert uses, and parse back to the
    // very name typed: anything else would be written but never offered as a placeholder.
    const QString mark = markText(name, Placeholder::Tag::text);
    // One match means the name did not split the mark into several, equality with the whole mark
    // means nothing was left outside the match, and the last test means the parser did not alter
    // the name.
    const QList<Placeholder::Match> found = Placeholder::matches(mark);
    return found.size() == 1 && found.first().string == mark && found.first().detail.name == name;
}

QList<Placeholder::Tag> InsertPlaceholderView::offeredTags()
{
    QList<Placeholder::Tag> tags;
    for (Placeholder::Tag tag : Placeholder::allTags()) {
        if (Placeholder::rawValue(tag) == QLatin1String("text")) {
            tags.append(tag);
        }
    }
    return tags;
}

InsertPlaceholderView::InsertPlaceholderView(
    std::function<void(const QString& mark)> onInsert, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_onInsert(std::move(onInsert))
    , m_dismiss(std::move(dismiss))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(8, 8, 8, 8);
    form->setVerticalSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(QStringLiteral("Name"));
    form->addRow(QStringLiteral("Name"), m_name);

    m_tags = new QComboBox(this);
    for (Placeholder::Tag tag : offeredTags()) {
        // The kind is stored as an int because mark() reads it back with toInt() and casts it;
        // both ends must change together.
        m_tags->addItem(tagTitle(tag), QVariant::fromValue(static_cast<int>(tag)));
    }
    form->addRow(QStringLiteral("Tags"), m_tags);

    m_preview = new QLabel(this);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setWordWrap(true);
    m_preview->setMargin(10);
    m_preview->setAutoFillBackground(true);
    // Starts from the label's current palette, so roles other than these two keep their colours.
    auto paintPreview = [this] {
        QPalette palette = m_preview->palette();
        // Yellow is read on the dark surface of every view of marks, in both schemes.
        palette.setColor(QPalette::Window, Placeholder::HighlightedText::surfaceColor());
        palette.setColor(QPalette::WindowText, plimsworth::Color::systemYellow().toQColor());
        m_preview->setPalette(palette);
    };
    paintPreview();
    // The label is the connection's context, so repainting stops when the label is destroyed.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, m_preview, paintPreview);
    auto* previewRow = new QVBoxLayout;
    previewRow->setContentsMargins(0, 6, 0, 6);
    previewRow->addWidget(m_preview);
    form->addRow(previewRow);

    // Both an unset factory and one that returns null leave m_recorder null and the row out.
    if (const RecorderFactory& factory = recorderFactory()) {
        m_recorder = factory(this);
        if (m_recorder != nullptr) {
            form->addRow(QStringLiteral("Expander"), m_recorder);
        }
    }

    m_insert = new QPushButton(QStringLiteral("Insert"), this);
    m_insert->setDefault(true);
    m_insert->setToolTip(QStringLiteral("Ctrl+Return"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_insert);
    form->addRow(buttons);

    connect(m_insert, &QPushButton::clicked, this, &InsertPlaceholderView::insert);
    connect(m_name, &QLineEdit::textChanged, this, &InsertPlaceholderView::refresh);
    connect(m_tags, &QComboBox::currentIndexChanged, this, &InsertPlaceholderView::refresh);
    setFocusProxy(m_name);
    // The picker was filled before its signal was connected, so the first state is set by hand:
    // with an empty name the button starts disabled.
    refresh();
}

QString InsertPlaceholderView::mark() const
{
    const auto tag = static_cast<Placeholder::Tag>(m_tags->currentData().toInt());
    return markText(m_name->text(), tag);
}

void InsertPlaceholderView::refresh()
{
    m_preview->setText(mark());
    m_insert->setEnabled(canInsert(m_name->text()));
}

void InsertPlaceholderView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Return from anywhere in the sheet (the name field passes Return on).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        insert();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InsertPlaceholderView::insert()
{
    // The shortcut and outside callers reach this without the button, so its disabled state does
    // not protect them and the name is checked again.
    if (!canInsert(m_name->text())) {
        return;
    }
    // The text is taken before either callback runs. Dismissal comes last because it may close the
    // form, and no field is read after it.
    const QString text = mark();
    if (m_onInsert) {
        m_onInsert(text);
    }
    if (m_dismiss) {
        m_dismiss();
    }
}

} // namespace brindlet
