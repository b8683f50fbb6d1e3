#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace plimsworth {

// The process-wide notification centre: named announcements without payload that any part of
// the program can post and observe ("didSetupContainer", "didBackup").
//
//     NotificationCenter::shared().observe(u"didSetupContainer"_s, this, [this] { reload(); });
//     NotificationCenter::shared().postOnMainQueue(u"didSetupContainer"_s);
//
// Observers run on the main thread, in the order they were added. An observation ends when its
// receiver is destroyed (or through QObject::disconnect with the returned connection).
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter& shared();

    // Delivers `name` to its observers now. Call on the main thread.
    void post(const QString& name);
    // Delivers `name` on a later turn of the main queue. Safe from any thread.
    void postOnMainQueue(const QString& name);

    // Calls `action` for every post of `name` while `receiver` exists.
    QMetaObject::Connection observe(const QString& name, const QObject* receiver, std::function<void()> action);

signals:
    void posted(const QString& name);

private:
    NotificationCenter() = default;
};

} // namespace plimsworth
