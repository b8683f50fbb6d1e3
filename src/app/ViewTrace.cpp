/*
 * Watches the events of the object it is installed on and prints changes in visible widgets as
 * text lines through the m_print callback. eventFilter() reports alerts and named widgets
 * directly, and on Show hands a widget to watch(), which connects to the signals of lists, stacked
 * pages and code editors. From then on those signals produce the lines, not the filter. m_watched
 * keeps a view from being connected twice, and m_pendingRows merges bursts of list changes; both
 * hold raw pointers, which are removed when the view is destroyed.
 */
#include "app/ViewTrace.h"

#include "editors/web/AceWebView.h"
#include "editors/web/WebSurface.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace brindlet {

ViewTrace::ViewTrace(std::function<void(const QString&)> print, QObject* parent)
    : QObject(parent)
    , m_print(std::move(print))
{
}

const QStringList& ViewTrace::visibilityTraced()
{
    // These must equal the object names the widgets set; the last one is
    // UnsavedWorkAlert::noticeName.
    static const QStringList names
        = { QStringLiteral("editorCover"), QStringLiteral("quickInsertSheet"), QStringLiteral("unsavedWorkNotice") };
    return names;
}

QString ViewTrace::rowText(const QAbstractItemView& view, const QModelIndex& index)
{
    QString text = index.data(Qt::DisplayRole).toString();
    // A row drawn by a widget of its own shows the texts of its labels.
    if (const QWidget* row = text.isEmpty() ? view.indexWidget(index) : nullptr) {
        // Empty labels are skipped, so labels "Loops", "" and "3" give "Loops 3" without a double
        // space.
        QStringList labels;
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                labels.append(label->text());
            }
        }
        text = labels.join(QLatin1Char(' '));
    }
    // Line breaks inside a text become single spaces, which keeps each traced row on one output
    // line.
    return text.simplified();
}

QString ViewTrace::rowsLine(const QAbstractItemView& view)
{
    QStringList rows;
    const QAbstractItemModel* model = view.model();
    // A view without a model is reported as having 0 rows. Counting from the root index matters
    // for a view that shows only a branch of its model.
    const int count = model ? model->rowCount(view.rootIndex()) : 0;
    // The first rows only: reading every row of a large library would slow the program down.
    for (int row = 0; row < std::min(count, shownRows); ++row) {
        rows.append(rowText(view, model->index(row, 0, view.rootIndex())));
    }
    // For 45 rows the line gives the count 45, the first 30 texts and then "…".
    if (count > shownRows) {
        rows.append(QStringLiteral("…"));
    }
    // The row texts are inserted last, so a "%1" in one of them is printed as it stands.
    return QStringLiteral("rows %1 %2: %3").arg(view.objectName()).arg(count).arg(rows.join(QStringLiteral(" | ")));
}

bool ViewTrace::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, this runs for every event of its objects, so the cheap type
    // test comes first. The result is false on each path, because tracing must not swallow events.
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) {
        return false;
    }
    // Alerts are handled before WindowActivate is dropped, since they are the only widgets for
    // which it is reported. They do not enter m_watched, so each showing is printed.
    if (auto* alert = qobject_cast<QMessageBox*>(watched)) {
        printAlert(*alert, type);
        return false;
    }
    if (type == QEvent::WindowActivate) {
        return false;
    }
    printVisibility(watched, type);
    // Views can be shown many times; connecting again each time would print every later change
    // repeatedly.
    if (type == QEvent::Show && !m_watched.contains(watched)) {
        watch(watched);
    }
    return false;
}

void ViewTrace::watch(QObject* shown)
{
    // A list without an object name is passed over and not recorded, so it is picked up at a later
    // showing if it has a name by then.
    if (auto* list = qobject_cast<QAbstractItemView*>(shown); list && !list->objectName().isEmpty()) {
        watchList(list);
    } else if (auto* pages = qobject_cast<QStackedWidget*>(shown)) {
        watchPages(pages);
    } else if (auto* editor = qobject_cast<AceWebView*>(shown)) {
        watchEditor(editor);
    }
}

void ViewTrace::printVisibility(QObject* watched, QEvent::Type type)
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !visibilityTraced().contains(widget->objectName())) {
        return;
    }
    // Only the widget's own showing and hiding, not its window's.
    if (type == QEvent::Show) {
        m_print(QStringLiteral("shown ") + widget->objectName());
    } else if (widget->isHidden()) {
        // A Hide event also arrives when a parent or the window is hidden. isHidden() is true only
        // if the widget itself was hidden, so closing the window around a visible cover prints
        // nothing.
        m_print(QStringLiteral("hidden ") + widget->objectName());
    }
}

void ViewTrace::printAlert(const QMessageBox& alert, QEvent::Type type)
{
    const char* what = type == QEvent::Show ? "alertShown"
        : type == QEvent::WindowActivate    ? "alertActive"
        : type == QEvent::Hide              ? "alertClosed"
                                            : nullptr;
    if (what != nullptr) {
        m_print(QString::fromLatin1(what) + QLatin1Char(' ') + alert.text());
    }
}

void ViewTrace::watchList(QAbstractItemView* view)
{
    m_watched.insert(view);
    // The pointer serves only as a key here, as the view is already being destroyed. Without the
    // removal, a new view at the same address would be taken for one already watched.
    connect(view, &QObject::destroyed, this, [this, view] {
        m_watched.remove(view);
        m_pendingRows.remove(view);
    });
    // The signals are those of the model the view has when first shown, so the model has to be set
    // before that.
    QAbstractItemModel* model = view->model();
    if (model) {
        const auto changed = [this, view] { printRowsLater(view); };
        // With the view as context, these connections end when the view goes, even if the model
        // lives on.
        connect(model, &QAbstractItemModel::modelReset, view, changed);
        connect(model, &QAbstractItemModel::rowsInserted, view, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, view, changed);
        connect(model, &QAbstractItemModel::rowsMoved, view, changed);
        connect(model, &QAbstractItemModel::layoutChanged, view, changed);
        connect(model, &QAbstractItemModel::dataChanged, view, changed);
    }
    if (QItemSelectionModel* selection = view->selectionModel()) {
        connect(selection, &QItemSelectionModel::currentChanged, view, [this, view] { printCurrent(*view); });
    }
    // The starting state is printed as well. The rows wait for the event loop while the current
    // row is printed at once, so the "current" line comes first.
    printRowsLater(view);
    printCurrent(*view);
}

void ViewTrace::watchPages(QStackedWidget* pages)
{
    m_watched.insert(pages);
    connect(pages, &QObject::destroyed, this, [this, pages] { m_watched.remove(pages); });
    const auto print = [this, pages] {
        // An empty stack has no current page and prints nothing. A page without an object name is
        // reported by its class name.
        if (const QWidget* page = pages->currentWidget()) {
            const QString stack = pages->objectName().isEmpty() ? QString() : pages->objectName() + QLatin1Char(' ');
            const QString shown = page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className())
                                                               : page->objectName();
            m_print(QStringLiteral("page ") + stack + shown);
        }
    };
    connect(pages, &QStackedWidget::currentChanged, this, print);
    print();
}

void ViewTrace::watchEditor(AceWebView* editor)
{
    m_watched.insert(editor);
    connect(editor, &QObject::destroyed, this, [this, editor] { m_watched.remove(editor); });
    // The host hands the page what was asked of it before it was ready (the text) as the page
    // reports its readiness, before this signal.
    connect(editor, &AceWebView::pageReady, this, [this] { m_print(QStringLiteral("editorReady")); });
    // The page may have become ready before the editor was first shown; the signal is then past,
    // so the state is checked too.
    if (editor->host().pageLoaded()) {
        m_print(QStringLiteral("editorReady"));
    }
    if (WebSurface* surface = editor->surface()) {
        connect(surface, &WebSurface::messagePosted, this, [this](const QString& name, const QJsonValue& body) {
            if (name == QLatin1String("aceEditorDidChanged")) {
                // Only the length is printed, in UTF-16 units, not the text itself; a body that is
                // not a string gives 0.
                m_print(QStringLiteral("editorChanged %1").arg(body.toString().size()));
            } else if (name == QLatin1String("aceEditorCursorDidChange")) {
                // The page's own report, as it sent it: {"row":…,"column":…}, both from 0.
                const QJsonObject cursor = QJsonDocument::fromJson(body.toString().toUtf8()).object();
                // The body is a string that itself holds JSON: {"row":4,"column":2} prints
                // "editorCursor 4:2". A missing value, or text that does not parse, reads as 0.
                m_print(QStringLiteral("editorCursor %1:%2")
                            .arg(cursor.value(QLatin1String("row")).toInt())
                            .arg(cursor.value(QLatin1String("column")).toInt()));
            }
        });
    }
}

void ViewTrace::printRowsLater(QAbstractItemView* view)
{
    // Three insertions in one turn queue a single line, and it shows the rows as they are when the
    // timer fires.
    if (m_pendingRows.contains(view)) {
        return;
    }
    m_pendingRows.insert(view);
    // With the view as context, the timer does not fire once the view is destroyed.
    QTimer::singleShot(0, view, [this, view] {
        // Removed before printing, so a change from here on queues a new line instead of being
        // lost.
        m_pendingRows.remove(view);
        m_print(rowsLine(*view));
    });
}

void ViewTrace::printCurrent(const QAbstractItemView& view)
{
    const QModelIndex current = view.currentIndex();
    // Without a current row the number is -1 and the text after the colon is empty, as an invalid
    // index has neither data nor a widget.
    m_print(QStringLiteral("current %1 %2: %3")
                .arg(view.objectName())
                .arg(current.isValid() ? current.row() : -1)
                .arg(rowText(view, current)));
}

} // namespace brindlet
