#pragma once

#include <concepts>
#include <utility>

namespace plimsworth {

// A key of one process-wide injected value. A key type names its value type and declares the
// value itself, with its default:
//
//     struct NetworkProviderKey {
//         using Value = std::shared_ptr<NetworkProviding>;
//         static inline Value sharedValue = std::make_shared<NetworkProvider>();
//     };
//
// Values are plain statics without locks: use them from one thread at a time.
template <typename K>
concept InjectionKey = requires
{
    typename K::Value;
    {
        K::sharedValue
        } -> std::convertible_to<typename K::Value>;
    requires std::same_as<decltype(K::sharedValue), typename K::Value>;
};

// A writable path to one injected value: what a property declared on InjectedValues stands for.
// Make one per key with `InjectedKeyPath<T>::of<Key>()`; two paths to the same key are equal.
template <typename T> class InjectedKeyPath {
public:
    template <InjectionKey K>
    requires std::same_as<typename K::Value, T>
    static constexpr InjectedKeyPath of() { return InjectedKeyPath(&get<K>, &set<K>); }

    T read() const { return m_get(); }
    void write(T value) const { m_set(std::move(value)); }
    bool operator==(const InjectedKeyPath&) const = default;

private:
    constexpr InjectedKeyPath(T (*get)(), void (*set)(T))
        : m_get(get)
        , m_set(set)
    {
    }
    template <InjectionKey K> static T get() { return K::sharedValue; }
    template <InjectionKey K> static void set(T value) { K::sharedValue = std::move(value); }

    T (*m_get)();
    void (*m_set)(T);
};

// The root every injected value is reached from. It holds nothing: each read and write goes to
// the key's one process-wide value, with no scoping, override or reset.
struct InjectedValues {
    template <InjectionKey K> static typename K::Value get() { return K::sharedValue; }
    template <InjectionKey K> static void set(typename K::Value value) { K::sharedValue = std::move(value); }
    // Reads the value into a temporary, lets `change` change it and writes it back.
    template <InjectionKey K, typename Change> static void modify(Change&& change)
    {
        typename K::Value value = get<K>();
        std::forward<Change>(change)(value);
        set<K>(std::move(value));
    }

    template <typename T> T operator[](const InjectedKeyPath<T>& path) const { return path.read(); }
    template <typename T> static void set(const InjectedKeyPath<T>& path, T value) { path.write(std::move(value)); }
};

// A property that reads and writes one injected value.
//
//     struct Client {
//         plimsworth::Injected<QString> baseUrl { baseUrlPath };
//     };
template <typename T> class Injected {
public:
    explicit constexpr Injected(InjectedKeyPath<T> keyPath)
        : m_keyPath(keyPath)
    {
    }

    const InjectedKeyPath<T>& keyPath() const { return m_keyPath; }
    T wrappedValue() const { return InjectedValues()[m_keyPath]; }
    void setWrappedValue(T value) { InjectedValues::set(m_keyPath, std::move(value)); }
    // Reads the value into a temporary, lets `change` change it and writes it back.
    template <typename Change> void modify(Change&& change)
    {
        T value = wrappedValue();
        std::forward<Change>(change)(value);
        setWrappedValue(std::move(value));
    }

    T operator*() const { return wrappedValue(); }
    Injected& operator=(T value)
    {
        setWrappedValue(std::move(value));
        return *this;
    }

private:
    InjectedKeyPath<T> m_keyPath;
};

} // namespace plimsworth
