#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QAbstractItemView;
class QMessageBox;
class QStackedWidget;

namespace brindlet {

class AceWebView;

// With lifecycle tracing on, what the windows show, as plain lines for the end-to-end tests, which
// wait for these instead of reading pixels:
//
//     rows <list> <count>: <row> | <row>   a named list's rows (display texts), after each change
//     current <list> <number>: <row>       a named list's current row (-1: none)
//     page <class>                         the page a stacked view shows (a settings tab)
//     editorReady                          a code editor's page is ready and has its text
//     editorShown                          a code editor's cover has gone: clicks reach it
//     editorChanged <length>               a code editor's page reported its text
//     alertShown <text>, alertActive <text>, alertClosed <text>
//                                          an alert came up, took the keyboard, went
//
// Lists are named by their object name ("sidebarList", "snippetList", "backupList"). A burst of
// changes in one turn of the event loop gives one line. Installed on the application, it picks up
// each view the first time it is shown.
class ViewTrace : public QObject {
public:
    explicit ViewTrace(std::function<void(const QString&)> print, QObject* parent = nullptr);

    // The line of a list's rows.
    static QString rowsLine(const QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchList(QAbstractItemView* view);
    void watchPages(QStackedWidget* pages);
    void watchEditor(AceWebView* editor);
    void printAlert(const QMessageBox& alert, QEvent::Type type);
    void printRowsLater(QAbstractItemView* view);
    void printCurrent(const QAbstractItemView& view);

    std::function<void(const QString&)> m_print;
    QSet<QObject*> m_watched;
    QSet<QAbstractItemView*> m_pendingRows;
};

} // namespace brindlet
