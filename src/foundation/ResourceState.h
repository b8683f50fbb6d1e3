#pragma once

// The state of something loaded once: not started, loading, loaded with a value, or failed.
//
//   ResourceState<QImage> state;                  // notStarted
//   state.beginLoading();                          // loading (only from notStarted)
//   state = ResourceState<QImage>::success(image); // or ::failure(QStringLiteral("offline"))
//   if (const QImage* image = state.value()) { ... }
//   if (state.error()) { ... }

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace plimsworth {

template <typename T, typename Error = QString> class ResourceState {
public:
    struct NotStarted {
        friend bool operator==(NotStarted, NotStarted) { return true; }
    };
    struct Loading {
        friend bool operator==(Loading, Loading) { return true; }
    };
    struct Success {
        T value;
        friend bool operator==(const Success&, const Success&) = default;
    };
    struct Failure {
        Error error;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    ResourceState() = default;
    static ResourceState notStarted() { return ResourceState(); }
    static ResourceState loading() { return ResourceState(Loading {}); }
    static ResourceState success(T value) { return ResourceState(Success { std::move(value) }); }
    static ResourceState failure(Error error) { return ResourceState(Failure { std::move(error) }); }

    // notStarted becomes loading; any other state stays as it is.
    void beginLoading()
    {
        if (isNotStarted()) {
            m_state = Loading {};
        }
    }

    bool isNotStarted() const { return std::holds_alternative<NotStarted>(m_state); }
    bool isLoading() const { return std::holds_alternative<Loading>(m_state); }
    // The payload of success, otherwise nullptr.
    const T* value() const
    {
        const auto* success = std::get_if<Success>(&m_state);
        return success ? &success->value : nullptr;
    }
    // The payload of failure, otherwise nullptr.
    const Error* error() const
    {
        const auto* failure = std::get_if<Failure>(&m_state);
        return failure ? &failure->error : nullptr;
    }

    friend bool operator==(const ResourceState&, const ResourceState&) = default;

private:
    using State = std::variant<NotStarted, Loading, Success, Failure>;
    explicit ResourceState(State state)
        : m_state(std::move(state))
    {
    }

    State m_state;
};

} // namespace plimsworth
