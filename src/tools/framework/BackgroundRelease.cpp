#include "tools/framework/BackgroundRelease.h"

#include <QThreadPool>

namespace brindlet {

void BackgroundRelease::start(QRunnable* task)
{
    // One thread: freeing is no hurry, and it takes no core from the tools' own work. At exit the
    // pool waits for what is queued.
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setObjectName(QStringLiteral("BackgroundRelease"));
        return true;
    }();
    Q_UNUSED(once);
    task->setAutoDelete(true);
    pool.start(task);
}

} // namespace brindlet
