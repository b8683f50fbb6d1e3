/*
 * Edits a tag with two different write paths: the colour goes straight through a binding, while
 * the name waits in the text field until onDisappear(). Show and hide events drive onAppear() and
 * onDisappear(). Changes reported by the tag's context lead to tagMayHaveChanged(), which redraws
 * the grid and updates the title but leaves the typed name untouched. Without a tag the editor
 * still works as a widget but writes nothing.
 */
#include "library/EditTagView.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "library/SelectColorView.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextStyle.h"

#include <QFormLayout>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// A rounded group box of the grouped form style.
QFrame* makeGroup(QWidget* parent)
{
    auto* group = new QFrame(parent);
    group->setObjectName(QStringLiteral("formGroup"));
    group->setFrameShape(QFrame::StyledPanel);
    return group;
}

} // namespace

EditTagView::EditTagView(ObjectRef<Tag> tag, QWidget* parent)
    : QWidget(parent)
    , m_tag(std::move(tag))
{
    // Seeded here so that titleChanged() is emitted only when the stored name later differs from
    // this one.
    m_title = m_tag ? m_tag->name().value_or(QString()) : QString();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(6);

    auto* nameGroup = makeGroup(this);
    auto* nameForm = new QFormLayout(nameGroup);
    nameForm->setContentsMargins(10, 8, 10, 8);
    m_nameField = new QLineEdit(nameGroup);
    m_nameField->setText(m_title);
    nameForm->addRow(QStringLiteral("Tag"), m_nameField);
    layout->addWidget(nameGroup);
    layout->addSpacing(10);

    auto* colorHeader = new QLabel(QStringLiteral("Color"), this);
    QFont headerFont = plimsworth::font(plimsworth::TextStyle::subheadline);
    headerFont.setBold(true);
    colorHeader->setFont(headerFont);
    colorHeader->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(colorHeader);

    auto* colorGroup = makeGroup(this);
    auto* colorLayout = new QVBoxLayout(colorGroup);
    colorLayout->setContentsMargins(10, 12, 10, 12);
    // The binding's functions capture this copy rather than the view, and both accept an empty
    // reference.
    const ObjectRef<Tag> bound = m_tag;
    m_colors = new SelectColorView(
        plimsworth::Binding<std::optional<QString>>([bound] { return bound ? bound->color() : std::nullopt; },
            [bound](const std::optional<QString>& hex) {
                if (bound) {
                    bound->setColor(hex);
                }
            }),
        colorGroup);
    colorLayout->addWidget(m_colors);
    layout->addWidget(colorGroup);
    layout->addStretch(1);

    // The connection is made only with a tag, which is why tagMayHaveChanged() can use m_tag
    // unchecked. A new caller must keep that condition.
    if (m_tag) {
        if (auto* context = m_tag->managedObjectContext()) {
            connect(context, &plimsworth::ManagedObjectContext::objectsDidChange, this,
                [this](const plimsworth::ObjectChanges& changes) {
                    // This tests the entity, not the object, so a change to another tag also gets
                    // through; the comparison of names then keeps the title quiet.
                    if (changes.touches(m_tag->ManagedObject::entity())) {
                        tagMayHaveChanged();
                    }
                });
        }
    }
}

QString EditTagView::name() const
{
    return m_nameField->text();
}

void EditTagView::setName(const QString& name)
{
    m_nameField->setText(name);
}

QString EditTagView::title() const
{
    return m_title;
}

void EditTagView::onAppear()
{
    m_nameField->setText(m_tag ? m_tag->name().value_or(QString()) : QString());
    m_colors->refresh();
}

void EditTagView::onDisappear()
{
    if (m_tag) {
        // The write comes first so that the title follows at once. If the context reports the same
        // change later, the names are already equal and titleChanged() is not emitted twice.
        m_tag->setName(m_nameField->text());
        tagMayHaveChanged();
    }
}

void EditTagView::tagMayHaveChanged()
{
    m_colors->refresh();
    // An absent name counts as empty text, so a change from absent to empty emits nothing.
    const QString stored = m_tag->name().value_or(QString());
    if (stored != m_title) {
        m_title = stored;
        emit titleChanged(m_title);
    }
}

void EditTagView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Refilling the field then would throw away a name still being typed.
    if (!event->spontaneous()) {
        onAppear();
    }
}

void EditTagView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // For the same reason, minimising the window does not write a half-typed name.
    if (!event->spontaneous()) {
        onDisappear();
    }
}

} // namespace brindlet
