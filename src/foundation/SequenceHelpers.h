#pragma once

// Generic helpers on sequences, collections, comparable values and tasks (futures).
//
//   sum(QList<int>{1, 2, 3});                       // 6
//   average(QList<double>{1, 2});                   // 1.5 (0 for an empty list)
//   unique(QList<int>{3, 1, 3, 2, 1});              // 3, 1, 2
//   unique(records, &Record::name);                 // first record of each name
//   safeAt(list, 7);                                // std::nullopt when 7 is no index
//   clamped(15, 0, 10); atLeast(3, 5); atMost(3, 5);
//
// Asynchronous members take a closure that answers a QFuture and return a QFuture:
//
//   asyncMap(urls, [](const QUrl& url) { return fetch(url); })          // one at a time, in order
//       .then([](QList<Page> pages) { ... });
//   concurrentCompactMap(files, [](const QString& f) -> std::optional<Size> { ... });  // all at once
//   sleepFor(0.5).then([] { ... });
//
// The sequential members (asyncMap, asyncCompactMap, asyncFlatMap, asyncFilter, asyncForEach)
// start the closure for one element only after the previous element's future finished; the first
// error (an exception from the closure or in its future) ends the walk and is the error of the
// result, except for asyncFilter, which leaves the failing element out. Cancelling the result
// stops the walk before the next element. The concurrent members run the closure for every
// element at once on threads of their own (no limit: keep the input small), never fail, and
// concurrentCompactMap lists its results in the order the runs finished.

#include "foundation/Scheduler.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace plimsworth {

// ---- arithmetic and de-duplication ----

template <class Sequence> auto sum(const Sequence& sequence)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    Element total {};
    for (const auto& element : sequence) {
        total = total + element;
    }
    return total;
}

template <class Collection>
requires std::floating_point<std::decay_t<decltype(*std::begin(std::declval<const Collection&>()))>>
auto average(const Collection& collection)
{
    using Element = std::decay_t<decltype(*std::begin(collection))>;
    const auto count = std::distance(std::begin(collection), std::end(collection));
    return count == 0 ? Element {} : sum(collection) / Element(count);
}

namespace detail {
template <class T> struct SeenSet {
    // std::hash where the type has one, Qt's qHash otherwise (QString and friends).
    struct Hash {
        std::size_t operator()(const T& value) const
        {
            if constexpr (requires { std::hash<T> {}(value); }) {
                return std::hash<T> {}(value);
            } else {
                return qHash(value);
            }
        }
    };
    std::unordered_set<T, Hash> values;
    bool insert(const T& value) { return values.insert(value).second; }
};
} // namespace detail

// The first occurrence of every element, in sequence order.
template <class Sequence> auto unique(const Sequence& sequence)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    QList<Element> result;
    detail::SeenSet<Element> seen;
    for (const auto& element : sequence) {
        if (seen.insert(element)) {
            result.append(element);
        }
    }
    return result;
}

// The first element with each value of `key` (a member pointer or any callable), in order.
template <class Sequence, class Key> auto unique(const Sequence& sequence, Key&& key)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    using Value = std::decay_t<std::invoke_result_t<Key&, const Element&>>;
    QList<Element> result;
    detail::SeenSet<Value> seen;
    for (const auto& element : sequence) {
        if (seen.insert(std::invoke(key, element))) {
            result.append(element);
        }
    }
    return result;
}

// ---- safe subscripts ----

template <class Collection>
auto safeAt(const Collection& collection, qsizetype index) -> std::optional<std::decay_t<decltype(collection[index])>>
{
    if (index < 0 || index >= qsizetype(std::size(collection))) {
        return std::nullopt;
    }
    return collection[index];
}

// Stores `value` at `index` when the index is valid and the value present; otherwise nothing
// changes (nothing is removed). Answers whether it stored.
template <class Collection, class T>
bool setSafe(Collection& collection, qsizetype index, const std::optional<T>& value)
{
    if (!value || index < 0 || index >= qsizetype(std::size(collection))) {
        return false;
    }
    collection[index] = *value;
    return true;
}

// Reads the optional element, lets `modify` change it, writes it back under setSafe's rule.
template <class Collection, class Modify> void modifySafe(Collection& collection, qsizetype index, Modify&& modify)
{
    auto element = safeAt(collection, index);
    modify(element);
    setSafe(collection, index, element);
}

// ---- clamping ----

template <class T> T clamped(const T& value, const T& lower, const T& upper)
{
    return std::max(lower, std::min(value, upper));
}
template <class T> T atLeast(const T& value, const T& lower)
{
    return std::max(lower, value);
}
template <class T> T atMost(const T& value, const T& upper)
{
    return std::min(upper, value);
}

// ---- tasks ----

// The nanoseconds a sleep of `seconds` lasts: the product truncated towards zero. Callers keep
// it finite and within [0, 2^64); outside that it is 0 (negative, NaN) or the largest value.
std::uint64_t sleepNanoseconds(double seconds);

// A future that finishes `seconds` from now on the main scheduler (so tests drive it with a
// VirtualScheduler). Cancelling the future ends the sleep on the next turn of the main queue:
// it finishes cancelled and continuations see the cancellation. Call on the main thread.
QFuture<void> sleepFor(double seconds);

namespace detail {

template <class> struct FutureValue;
template <class T> struct FutureValue<QFuture<T>> {
    using type = T;
};

// Walks `elements` one at a time: start(element) gives a future; consume(future) takes its
// result (it may throw). The walk runs inline while futures are already finished and resumes
// from a continuation otherwise, so a long list of ready futures never deepens the stack.
template <class Result, class Element, class Start, class Consume>
struct SequentialWalk : std::enable_shared_from_this<SequentialWalk<Result, Element, Start, Consume>> {
    QList<Element> elements;
    Start start;
    Consume consume; // (QFuture<X>&, Result&) -> void, may throw
    bool keepGoingOnError = false;
    Result result {};
    qsizetype index = 0;
    QPromise<Result> promise;

    SequentialWalk(QList<Element> elements, Start start, Consume consume, bool keepGoingOnError)
        : elements(std::move(elements))
        , start(std::move(start))
        , consume(std::move(consume))
        , keepGoingOnError(keepGoingOnError)
    {
    }

    // Answers false when the walk ended with the error.
    bool handle(const std::exception_ptr& error)
    {
        if (keepGoingOnError) {
            return true;
        }
        promise.setException(error);
        promise.finish();
        return false;
    }

    void run()
    {
        while (true) {
            if (promise.isCanceled()) {
                promise.finish();
                return;
            }
            if (index == elements.size()) {
                if constexpr (!std::is_void_v<Result>) {
                    promise.addResult(std::move(result));
                }
                promise.finish();
                return;
            }
            using Future = std::invoke_result_t<Start&, const Element&>;
            std::optional<Future> future;
            try {
                future = start(elements[index]);
            } catch (...) {
                if (!handle(std::current_exception())) {
                    return;
                }
                ++index;
                continue;
            }
            if (!future->isFinished()) {
                auto self = this->shared_from_this();
                future->then(QtFuture::Launch::Sync, [self](Future done) {
                    if (self->take(done)) {
                        self->run();
                    }
                });
                return;
            }
            if (!take(*future)) {
                return;
            }
        }
    }

    template <class Future> bool take(Future& future)
    {
        ++index;
        try {
            if (future.isCanceled() && !keepGoingOnError) {
                future.waitForFinished(); // rethrows a stored error
                promise.future().cancel();
                promise.finish();
                return false;
            }
            consume(future, result);
        } catch (...) {
            return handle(std::current_exception());
        }
        return true;
    }
};

template <class Result, class Sequence, class Start, class Consume>
QFuture<Result> walkSequentially(const Sequence& sequence, Start start, Consume consume, bool keepGoingOnError = false)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    using Walk = SequentialWalk<std::conditional_t<std::is_void_v<Result>, int, Result>, Element, Start, Consume>;
    QList<Element> elements(std::begin(sequence), std::end(sequence));
    auto walk = std::make_shared<Walk>(std::move(elements), std::move(start), std::move(consume), keepGoingOnError);
    walk->promise.start();
    QFuture<std::conditional_t<std::is_void_v<Result>, int, Result>> future = walk->promise.future();
    walk->run();
    if constexpr (std::is_void_v<Result>) {
        return QFuture<void>(future);
    } else {
        return future;
    }
}

// The pool of the concurrent members: one thread per running closure, no limit.
QThreadPool* concurrentPool();

} // namespace detail

// ---- sequential asynchronous members ----

template <class Sequence, class Transform> auto asyncMap(const Sequence& sequence, Transform transform)
{
    using Value = typename detail::FutureValue<
        std::invoke_result_t<Transform&, const std::decay_t<decltype(*std::begin(sequence))>&>>::type;
    return detail::walkSequentially<QList<Value>>(
        sequence, std::move(transform), [](QFuture<Value>& future, QList<Value>& out) { out.append(future.result()); });
}

template <class Sequence, class Transform> auto asyncCompactMap(const Sequence& sequence, Transform transform)
{
    using Optional = typename detail::FutureValue<
        std::invoke_result_t<Transform&, const std::decay_t<decltype(*std::begin(sequence))>&>>::type;
    using Value = typename Optional::value_type;
    return detail::walkSequentially<QList<Value>>(
        sequence, std::move(transform), [](QFuture<Optional>& future, QList<Value>& out) {
            if (Optional value = future.result()) {
                out.append(std::move(*value));
            }
        });
}

template <class Sequence, class Transform> auto asyncFlatMap(const Sequence& sequence, Transform transform)
{
    using Values = typename detail::FutureValue<
        std::invoke_result_t<Transform&, const std::decay_t<decltype(*std::begin(sequence))>&>>::type;
    using Value = std::decay_t<decltype(*std::begin(std::declval<Values&>()))>;
    return detail::walkSequentially<QList<Value>>(
        sequence, std::move(transform), [](QFuture<Values>& future, QList<Value>& out) {
            for (auto& value : future.result()) {
                out.append(std::move(value));
            }
        });
}

// The elements for which `isIncluded` answered true, in order; a failing element is left out.
template <class Sequence, class Predicate> auto asyncFilter(const Sequence& sequence, Predicate isIncluded)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    auto start = [isIncluded = std::move(isIncluded)](const Element& element) mutable {
        return isIncluded(element).then(QtFuture::Launch::Sync,
            [element](bool included) { return included ? std::optional<Element>(element) : std::nullopt; });
    };
    return detail::walkSequentially<QList<Element>>(
        sequence, std::move(start),
        [](QFuture<std::optional<Element>>& future, QList<Element>& out) {
            if (future.isCanceled()) {
                future.waitForFinished(); // a failing predicate: rethrown here, dropped by the walk
                return;
            }
            if (auto element = future.result()) {
                out.append(std::move(*element));
            }
        },
        true);
}

template <class Sequence, class Body> QFuture<void> asyncForEach(const Sequence& sequence, Body body)
{
    return detail::walkSequentially<void>(
        sequence, std::move(body), [](QFuture<void>& future, int&) { future.waitForFinished(); });
}

// ---- concurrent members ----

// Runs `body` for every element at once; finishes when the last run has; errors are dropped.
template <class Sequence, class Body> QFuture<void> concurrentForEach(const Sequence& sequence, Body body)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    auto promise = std::make_shared<QPromise<void>>();
    auto remaining = std::make_shared<std::atomic<qsizetype>>(1); // 1 for the loop below
    auto finishOne = [promise, remaining] {
        if (remaining->fetch_sub(1) == 1) {
            promise->finish();
        }
    };
    promise->start();
    QFuture<void> result = promise->future();
    for (const auto& element : sequence) {
        remaining->fetch_add(1);
        QtConcurrent::run(detail::concurrentPool(), [body, element, finishOne]() mutable {
            try {
                body(element);
            } catch (...) {
            }
            finishOne();
        });
    }
    finishOne();
    return result;
}

// The present results of `transform` over every element, run at once, in completion order.
template <class Sequence, class Transform> auto concurrentCompactMap(const Sequence& sequence, Transform transform)
{
    using Element = std::decay_t<decltype(*std::begin(sequence))>;
    using Value = typename std::invoke_result_t<Transform&, const Element&>::value_type;
    struct State {
        QPromise<QList<Value>> promise;
        QMutex mutex;
        QList<Value> results;
        std::atomic<qsizetype> remaining { 1 };
        void finishOne()
        {
            if (remaining.fetch_sub(1) == 1) {
                promise.addResult(std::move(results));
                promise.finish();
            }
        }
    };
    auto state = std::make_shared<State>();
    state->promise.start();
    QFuture<QList<Value>> result = state->promise.future();
    for (const auto& element : sequence) {
        state->remaining.fetch_add(1);
        QtConcurrent::run(detail::concurrentPool(), [transform, element, state]() mutable {
            try {
                if (std::optional<Value> value = transform(element)) {
                    QMutexLocker lock(&state->mutex);
                    state->results.append(std::move(*value));
                }
            } catch (...) {
            }
            state->finishOne();
        });
    }
    state->finishOne();
    return result;
}

} // namespace plimsworth
