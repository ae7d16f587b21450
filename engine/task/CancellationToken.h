#pragma once

#include "engine/core/Event.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct CancelState {
    bool cancelled = false;
    bool disposed = false;
    Event<> callbacks;
    // Registrations a linked source holds on its parents.
    std::vector<std::pair<std::weak_ptr<CancelState>, HandlerId>> parents;
};
} // namespace detail

class CancellationToken;

// A registered callback. Like the platform's registrations it stays registered until Dispose (dropping the
// registration keeps the callback); code whose callback points at something short-lived disposes it.
class CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    CancellationTokenRegistration(CancellationTokenRegistration&& o) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& o) noexcept;
    ~CancellationTokenRegistration() = default;
    void Dispose();

private:
    friend class CancellationToken;
    CancellationTokenRegistration(std::weak_ptr<detail::CancelState> state, HandlerId id)
        : state_(std::move(state)), id_(id) {}
    std::weak_ptr<detail::CancelState> state_;
    HandlerId id_ = 0;
};

// A view of a cancellation source. The default token can never be cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool CanBeCanceled() const { return state_ != nullptr; }
    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    // Runs `callback` on cancellation, at once when it already happened. Callbacks run in registration order on the
    // thread that cancels (the main thread for everything in the game).
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& o) const { return state_ == o.state_; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancelState> state_;
};

// Copies share one source.
class CancellationTokenSource {
public:
    CancellationTokenSource();

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    // Runs every registered callback; their failures come back together as one AggregateException afterwards.
    void Cancel();
    // Cancels after `milliseconds` of real time, counted on the frame loop.
    void CancelAfter(int milliseconds);
    // Drops the callbacks (they will not run) and the links to parent tokens; the token stays as it is.
    void Dispose();

    // A source cancelled when it is cancelled itself or when any of the tokens is.
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

private:
    std::shared_ptr<detail::CancelState> state_;
};

} // namespace engine
