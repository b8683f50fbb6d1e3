#pragma once

// What the typing benchmarks share: the main window over the generated library (10,000
// snippets, 20,000 fragments, 200 folders) with a top-level snippet of a folder open in its
// editor, as the user opens one from a folder's list, and an event loop that wakes often enough
// to watch the screen without taking time from the program.

#include "app/MainView.h"
#include "app/RegularView.h"
#include "editing/SnippetFragmentView.h"
#include "editors/web/EditorView.h"
#include "preferences/Store.h"
#include "store/LibraryGenerator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace benchwindow {

using namespace brindlet;

// Runs the event loop, waking at least every 2 ms to look at the screen, so the benchmark itself
// takes no CPU time away from the program while it waits.
inline void turnEventLoop()
{
    static QTimer* wake = [] {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->start(2);
        return timer;
    }();
    Q_UNUSED(wake);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

inline bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        turnEventLoop();
    }
    return true;
}

inline int xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

struct Page {
    std::unique_ptr<MainView> view;
    ObjectRef<Snippet> snippet;
    SnippetFragmentView* fragment = nullptr;
};

// Made once per program: the window shown, the snippet open, its editor loaded (fragment is null
// or its editor not loaded when that failed).
inline Page& page()
{
    static Page* made = [] {
        auto* page = new Page;
        benchlibrary::installStore({});
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        database.setContainer(database.makeContainer(false));
        page->view = std::make_unique<MainView>(Store::shared());
        page->view->resize(1400, 900);
        page->view->show();
        spinUntil(
            [&] { return page->view->windowHandle() != nullptr && page->view->windowHandle()->isExposed(); }, 10000);
        const plimsworth::FetchRequest<Snippet> request;
        for (const ObjectRef<Snippet>& snippet :
            database.viewContext()->fetch(request).value_or(QList<ObjectRef<Snippet>>())) {
            if (!snippet->parent() && snippet->folder()) {
                page->snippet = snippet;
                break;
            }
        }
        page->view->regularView()->viewModel().setSnippets(SnippetSet { page->snippet });
        spinUntil([&] { return (page->fragment = page->view->findChild<SnippetFragmentView*>()) != nullptr; }, 10000);
        if (page->fragment != nullptr) {
            spinUntil([&] { return page->fragment->editor()->isLoaded(); }, 30000);
        }
        return page;
    }();
    return *made;
}

} // namespace benchwindow
