#pragma once

#include "core/Error.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace corvantine {

/// The result of a coroutine, which starts at once.
///
/// A coroutine that is a member of a QObject (or whose first parameter is a reference to one) is bound to that
/// owner: if the owner is gone when a wait ends, the co_await throws Cancelled and no further line runs. So:
///  - take arguments by value, and never write a capturing lambda as a coroutine;
///  - catch Error, never `...`;
///  - use no scope guard that touches the owner, since it would run during that unwinding.
template <typename T = void>
using Task = QCoro::Task<T>;

/// Unwinds a coroutine that nobody wants any more. Deliberately not an Error, so that no handler reports it.
struct Cancelled {
};

/// Starts a task that nobody awaits. The only way to do so: a dropped Task would swallow its exception.
void spawn(Task<> task);

/// As above, for a task whose result is of no interest.
template <typename T>
void spawn(Task<T> task)
{
    spawn([](Task<T> inner) -> Task<> { static_cast<void>(co_await inner); }(std::move(task)));
}

/// Turns a callback into a Task. Copies share one result and the first to be given counts; the waiter resumes inside
/// that call. If every copy is dropped without a result, the waiter is cancelled.
template <typename T = void>
class Completion
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    /// May be called once.
    Task<T> task() const { return wait(m_sender->state); }

    void resolve(Value value = {}) const { finish(m_sender->state, std::move(value), nullptr); }
    void reject(std::exception_ptr error) const { finish(m_sender->state, std::nullopt, std::move(error)); }
    template <std::derived_from<Error> E>
    void reject(const E& error) const
    {
        reject(std::make_exception_ptr(error));
    }

private:
    struct State {
        std::optional<Value> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;

        bool done() const { return value || error; }
    };

    struct Sender {
        std::shared_ptr<State> state = std::make_shared<State>();

        ~Sender()
        {
            if (!state->done())
                finish(state, std::nullopt, std::make_exception_ptr(Cancelled{}));
        }
    };

    struct Awaiter {
        State* state;

        bool await_ready() const noexcept { return state->done(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiter = waiter; }
        void await_resume() const noexcept {}
    };

    static void finish(std::shared_ptr<State> state, std::optional<Value> value, std::exception_ptr error)
    {
        if (state->done())
            return;
        if (value)
            state->value.emplace(std::move(*value));
        state->error = std::move(error);
        if (state->waiter)
            std::exchange(state->waiter, nullptr).resume();
    }

    static Task<T> wait(std::shared_ptr<State> state)
    {
        Awaiter awaiter{state.get()};
        co_await awaiter;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*state->value);
    }

    std::shared_ptr<Sender> m_sender = std::make_shared<Sender>();
};

namespace detail {

template <typename T>
struct ReturnSlot {
    std::optional<T> value;
    void return_value(T result) { value.emplace(std::move(result)); }
};

template <>
struct ReturnSlot<void> {
    std::optional<std::monostate> value;
    void return_void() { value.emplace(); }
};

/// The promise of an owner-bound coroutine: it checks the owner after every wait.
template <typename T>
class OwnedPromise : public ReturnSlot<T>
{
public:
    template <typename... Args>
    explicit OwnedPromise(const QObject& owner, const Args&...)
        : m_owner(&owner)
    {}

    // Only now are the coroutine's locals gone, so that its caller may go on.
    ~OwnedPromise()
    {
        if (m_error)
            m_completion.reject(m_error);
        else if (this->value)
            m_completion.resolve(std::move(*this->value));
    }

    Task<T> get_return_object() { return m_completion.task(); }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void unhandled_exception() { m_error = std::current_exception(); }

    template <typename U>
    auto await_transform(const Task<U>& task)
    {
        return Guarded<decltype(task.operator co_await())>{task.operator co_await(), &m_owner};
    }

private:
    template <typename Awaiter>
    struct Guarded {
        Awaiter inner;
        const QPointer<const QObject>* owner;

        bool await_ready() const noexcept { return inner.await_ready(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { inner.await_suspend(waiter); }
        auto await_resume()
        {
            if (owner->isNull())
                throw Cancelled{};
            return inner.await_resume();
        }
    };

    QPointer<const QObject> m_owner;
    Completion<T> m_completion;
    std::exception_ptr m_error;
};

} // namespace detail
} // namespace corvantine

template <typename T, typename Owner, typename... Args>
    requires std::is_convertible_v<Owner*, const QObject*>
struct std::coroutine_traits<QCoro::Task<T>, Owner&, Args...> {
    using promise_type = corvantine::detail::OwnedPromise<T>;
};
