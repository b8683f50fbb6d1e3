/*
 * Builds the page for editing and running text transforms: a Format button above the text panes,
 * and an option view with the list, name and script editors. The manager holds the state. User
 * actions go to it through select(), editSelected(), addTransform() and deleteTransform(), and its
 * signals bring the widgets up to date through showTransforms() and showSelected(). Since such
 * updates can fire widget signals of their own, handlers and refreshes block or compare to keep a
 * change from circling back.
 */
#include "tools/text/ToolFormatTextView.h"

#include "settings/SectionView.h"
#include "tools/framework/ToolIOView.h"
#include "tools/framework/ToolTextEditorStyle.h"
#include "tools/text/ToolFormatTextManager.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// Row data carrying the selection mark: showTransforms() sets it and the delegate reads it, so
// painting needs no access to the manager.
constexpr int selectedRole = Qt::UserRole + 1;

// A row: the transform's name, and a green dot at the trailing end on the selected one.
class TransformRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A font height of 15 gives a row of 31, whatever height the base class proposed.
        size.setHeight(option.fontMetrics.height() + 16);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        plain.rect.adjust(0, 0, -20, 0);
        QStyledItemDelegate::paint(painter, option, index);
        if (index.data(selectedRole).toBool()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(plimsworth::Color::systemGreen().toQColor());
            // With the row's right edge at x = 199 the centre is at 187 and the radius of 5 ends
            // the dot near 192, inside the row.
            const QPoint centre(option.rect.right() - 12, option.rect.center().y());
            painter->drawEllipse(centre, 5, 5);
            painter->restore();
        }
    }
};

} // namespace

ToolFormatTextOptionView::ToolFormatTextOptionView(ToolFormatTextManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
{
    ToolFormatTextManager* model = &manager;

    m_list = new QListWidget;
    m_list->setAlternatingRowColors(true);
    // Up to its full height, and shorter when the window is, so the list and its buttons stay
    // in view below the text panes.
    m_list->setFixedWidth(listWidth);
    m_list->setMinimumHeight(listMinimumHeight);
    m_list->setMaximumHeight(listHeight);
    m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The view does not take ownership of a delegate; as a child of the list it is destroyed with
    // it.
    m_list->setItemDelegate(new TransformRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_add = new QToolButton;
    m_add->setIcon(plimsworth::SymbolIcons::icon("plus"_sym));
    m_add->setAutoRaise(true);
    m_add->setToolTip(QStringLiteral("Add a transform"));
    m_delete = new QToolButton;
    m_delete->setIcon(plimsworth::SymbolIcons::icon("minus"_sym));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Delete the selected transform"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(m_list, 1);
    left->addLayout(buttons);
    left->addStretch(0);

    m_name = new QLineEdit;
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    auto* name = new SectionView(QStringLiteral("Name"), std::nullopt, std::nullopt, m_name);

    m_script = new QPlainTextEdit;
    View::toolTextEditorStyle(*m_script);
    m_script->setMinimumHeight(scriptMinimumHeight);
    m_script->setTabChangesFocus(false);
    // Read from the model at each call, so every edit starts from the newest copy. With nothing
    // selected it starts from the empty placeholder, which editSelected() turns into a new
    // transform.
    const auto current = [model] { return model->selected().value_or(ToolFormatTextManager::placeholder()); };
    m_function
        = new SectionView(QStringLiteral("Function"), ActionButtons::CopySource([current] { return current().script; }),
            plimsworth::Binding<QString>([current] { return current().script; },
                [model, current](const QString& script) {
                    ToolFormatTextManager::Transform edited = current();
                    edited.script = script;
                    model->editSelected(edited);
                }),
            m_script);
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(name);
    right->addWidget(m_function, 1);

    // The editor takes the width the list leaves.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(16);
    row->addLayout(left);
    row->addLayout(right, 1);

    // Filled before the connections below exist, so the first texts are not taken for typing.
    showTransforms();
    showSelected();

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_manager.transforms().size()) {
            const ToolFormatTextManager::Transform& chosen = m_manager.transforms().at(row);
            // Compared by id only: the selected copy may hold an edit not yet written back, and
            // selecting the list entry again would replace it with the older text.
            if (!m_manager.selected() || m_manager.selected()->id != chosen.id) {
                m_manager.select(chosen);
            }
        }
    });
    connect(m_add, &QToolButton::clicked, model, &ToolFormatTextManager::addTransform);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_manager.selected()) {
            m_manager.deleteTransform(*m_manager.selected());
        }
    });
    // textEdited is sent for typing but not for setText(), so this needs no check like the
    // script's below.
    connect(m_name, &QLineEdit::textEdited, this, [model, current](const QString& text) {
        ToolFormatTextManager::Transform edited = current();
        edited.name = text;
        model->editSelected(edited);
    });
    connect(m_script, &QPlainTextEdit::textChanged, this, [this, model, current] {
        const QString script = m_script->toPlainText();
        if (script == current().script) {
            return; // shown from the model, not typed
        }
        ToolFormatTextManager::Transform edited = current();
        edited.script = script;
        model->editSelected(edited);
    });
    connect(model, &ToolFormatTextManager::transformsChanged, this, &ToolFormatTextOptionView::showTransforms);
    // The selection decides the texts in the editors and also the dot, the current row and the
    // delete button, so both refreshes run.
    connect(model, &ToolFormatTextManager::selectedChanged, this, [this] {
        showSelected();
        showTransforms();
    });
}

QSize ToolFormatTextOptionView::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), minimumSizeHint().height());
}

void ToolFormatTextOptionView::showTransforms()
{
    const QList<ToolFormatTextManager::Transform>& transforms = m_manager.transforms();
    const QString selectedId = m_manager.selected() ? m_manager.selected()->id : QString();
    // Removing rows and setting the current row would otherwise send currentRowChanged, whose
    // handler could select a transform the user never clicked.
    const QSignalBlocker blocker(m_list);
    // Rows are reused and only the difference in count is added or removed: going from three
    // transforms to five appends two items. takeItem() hands over ownership, hence the delete.
    while (m_list->count() > transforms.size()) {
        delete m_list->takeItem(m_list->count() - 1);
    }
    while (m_list->count() < transforms.size()) {
        m_list->addItem(new QListWidgetItem);
    }
    int current = -1;
    for (int i = 0; i < transforms.size(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // The text comes from the list, not the selected copy, so a changed name of the selected
        // transform shows up here only after the write-back.
        item->setText(transforms[i].name);
        // An empty id matches nothing, so no row is marked without a selection. If several entries
        // share the id, all get the dot but the first becomes the current row.
        const bool selected = !selectedId.isEmpty() && transforms[i].id == selectedId;
        item->setData(selectedRole, selected);
        if (selected && current < 0) {
            current = i;
        }
    }
    m_list->setCurrentRow(current);
    m_delete->setEnabled(m_manager.selected().has_value());
}

void ToolFormatTextOptionView::showSelected()
{
    const ToolFormatTextManager::Transform shown = m_manager.selected().value_or(ToolFormatTextManager::placeholder());
    // Setting a text moves the cursor, so a field that already shows the value, as it does while
    // the user types in it, is left alone.
    if (m_name->text() != shown.name) {
        m_name->setText(shown.name);
    }
    if (m_script->toPlainText() != shown.script) {
        m_script->setPlainText(shown.script);
    }
}

ToolFormatTextView::ToolFormatTextView(ToolFormatTextManager& manager, QWidget* parent)
    : QWidget(parent)
{
    ToolFormatTextManager* model = &manager;

    m_format = new QPushButton(QStringLiteral("Format"));
    m_format->setFont(plimsworth::font(plimsworth::TextStyle::body));
    m_format->setMinimumHeight(32);
    m_format->setToolTip(QStringLiteral("Run the selected transform on the input (Ctrl+Return)"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 16, 0);
    bar->addStretch(1);
    bar->addWidget(m_format);

    m_options = new ToolFormatTextOptionView(manager);
    // The output's setter does nothing, so an edit in that pane never reaches the model.
    m_io = new ToolIOView(plimsworth::Binding<QString>([model] { return model->input(); },
                              [model](const QString& text) { model->setInput(text); }),
        plimsworth::Binding<QString>([model] { return model->output(); }, [](const QString&) {}), m_options);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_io, 1);

    connect(m_format, &QPushButton::clicked, model, &ToolFormatTextManager::run);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Works while the focus is anywhere within this page, and leaves the same keys free for other
    // pages in the window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, model, &ToolFormatTextManager::run);
    connect(model, &ToolFormatTextManager::inputChanged, m_io, &ToolIOView::reload);
    connect(model, &ToolFormatTextManager::outputChanged, m_io, &ToolIOView::reload);
    connect(model, &ToolFormatTextManager::runningChanged, m_io, &ToolIOView::setWorking);
}

} // namespace brindlet
