#pragma once

#include <QObject>

#include <memory>

namespace plimsworth {

// The receiver of results handed back on a later turn (FutureHelpers.h) for a part that is not a
// QObject: held as a member, it ends with its part, and what comes back for the part after that
// is never delivered.
//
//     plimsworth::runThenOnLaterTurn(&workers, m_lifetime, [input] { return scan(input); },
//         [this](Scan scan) { take(std::move(scan)); });
//
// It stands for the part on the thread that made it, where results come back: make it, hand it
// to the helpers and let it end on that thread.
class Lifetime final {
public:
    Lifetime();
    ~Lifetime();
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // The object the helpers hand back to, gone with the lifetime.
    QObject* context() const { return m_context.get(); }

private:
    std::unique_ptr<QObject> m_context;
};

} // namespace plimsworth
