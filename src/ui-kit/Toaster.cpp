#include "ui-kit/Toaster.h"

#include "foundation/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace plimsworth {

Toaster::Toaster(QObject* parent)
    : QObject(parent)
{
}

Toaster& Toaster::shared()
{
    static Toaster* instance = new Toaster;
    return *instance;
}

void Toaster::show(const Toast& toast)
{
    QPointer<Toaster> self(this);
    runOnMainQueue([self, toast] {
        if (self) {
            self->setToast(toast);
        }
    });
    // The clear holds the toaster weakly: a toaster released meanwhile drops it (the debouncer
    // dies with it).
    auto scheduleClear = [self] {
        if (self) {
            self->m_debouncer.schedule([self] {
                if (self) {
                    self->setToast(std::nullopt);
                }
            });
        }
    };
    const QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        scheduleClear();
    } else {
        // The debouncer belongs to the main thread.
        runOnMainQueue(scheduleClear);
    }
}

void Toaster::setToast(std::optional<Toast> toast)
{
    m_toast = std::move(toast);
    emit toastChanged();
}

} // namespace plimsworth
