/*
 * Sends every name through one signal, posted(), and each observer's lambda compares it with the
 * name it waits for.
 */
#include "foundation/NotificationCenter.h"

#include "foundation/Scheduler.h"

namespace plimsworth {

NotificationCenter& NotificationCenter::shared()
{
    // Never deleted, so it outlives the static objects destroyed at exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(const QString& name)
{
    emit posted(name);
}

void NotificationCenter::postOnMainQueue(const QString& name)
{
    // The name is captured by copy because the call outlives this one.
    runOnMainQueue([name] { NotificationCenter::shared().post(name); });
}

QMetaObject::Connection NotificationCenter::observe(
    const QString& name, const QObject* receiver, std::function<void()> action)
{
    return connect(
        this, &NotificationCenter::posted, receiver, [name, action = std::move(action)](const QString& posted) {
            if (posted == name) {
                action();
            }
        });
}

} // namespace plimsworth
