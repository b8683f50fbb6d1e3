#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QAbstractItemView;
class QMessageBox;
class QModelIndex;
class QStackedWidget;

namespace brindlet {

class AceWebView;

// With lifecycle tracing on and BRINDLET_TRACE_VIEWS set, what the windows show, as plain lines for
// the end-to-end tests, which wait for these instead of reading pixels:
//
//     rows <list> <count>: <row> | <row>   a named list's first rows (display texts), after each change
//     current <list> <number>: <row>       a named list's current row (-1: none)
//     page [<stack>] <name or class>       the page a stacked view shows (a settings tab; the
//                                          stack's name when it has one)
//     editorReady                          a code editor's page is ready and has its text
//     shown <name> / hidden <name>         a widget of visibilityTraced() came or went (its
//                                          window's coming and going aside): "hidden
//                                          editorCover" says clicks now reach the code editor;
//                                          "shown unsavedWorkNotice" that work cannot be saved
//     editorChanged <length>               a code editor's page reported its text
//     editorCursor <row>:<column>          a code editor's page reported its caret (both from 0)
//     alertShown <text>, alertActive <text>, alertClosed <text>
//                                          an alert came up, took the keyboard, went
//
// Lists are named by their object name ("sidebarList", "snippetList", "backupList",
// "quickInsertList"); a row drawn by a widget shows the texts of its labels. A burst of
// changes in one turn of the event loop gives one line. Installed on the application, it picks up
// each view the first time it is shown.
class ViewTrace : public QObject {
public:
    explicit ViewTrace(std::function<void(const QString&)> print, QObject* parent = nullptr);

    // The line of a list's rows: the count and the first `shownRows` rows ("…" for the rest).
    static QString rowsLine(const QAbstractItemView& view);
    static constexpr int shownRows = 30;
    // The object names of the widgets whose own showing and hiding is printed.
    static const QStringList& visibilityTraced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* shown);
    void watchList(QAbstractItemView* view);
    void watchPages(QStackedWidget* pages);
    void watchEditor(AceWebView* editor);
    static QString rowText(const QAbstractItemView& view, const QModelIndex& index);
    void printVisibility(QObject* watched, QEvent::Type type);
    void printAlert(const QMessageBox& alert, QEvent::Type type);
    void printRowsLater(QAbstractItemView* view);
    void printCurrent(const QAbstractItemView& view);

    std::function<void(const QString&)> m_print;
    QSet<QObject*> m_watched;
    QSet<QAbstractItemView*> m_pendingRows;
};

} // namespace brindlet
