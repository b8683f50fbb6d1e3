#pragma once

#include <QObject>
#include <QPointer>

namespace plimsworth {

// Wraps an object that may be absent and announces each change notice of it as its own
// objectWillChange(), on the thread that sent it. Without an object it never announces.
class OptionalObservableObject : public QObject {
    Q_OBJECT
public:
    explicit OptionalObservableObject(std::nullptr_t, QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    template <typename T, typename... Args>
    OptionalObservableObject(T* object, void (T::*changed)(Args...), QObject* parent = nullptr)
        : QObject(parent)
        , m_object(object)
    {
        if (object != nullptr) {
            connect(
                object, changed, this, [this] { emit objectWillChange(); }, Qt::DirectConnection);
        }
    }

    QObject* object() const { return m_object; }

signals:
    void objectWillChange();

private:
    QPointer<QObject> m_object;
};

} // namespace plimsworth
