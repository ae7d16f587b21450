/*
 * Cancellation rests on one shared state that tokens and copies of a source own, while
 * registrations and parent links hold it weakly. Cancel sets the flag before it raises the
 * callbacks, and a later Register runs its callback at once instead of storing it. Timers and
 * linked sources cancel by pointing a temporary source at the target state and calling Cancel on
 * it.
 */
#include "engine/task/CancellationToken.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/task/TaskDelay.h"

namespace engine {

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& o) noexcept
    : state_(std::move(o.state_)), id_(o.id_) {
    // An id of zero means nothing to undo, so disposing the moved-from registration does nothing.
    o.id_ = 0;
}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& o) noexcept {
    if (this != &o) {
        // The registration held before is overwritten, not disposed: its callback stays
        // subscribed.
        state_ = std::move(o.state_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void CancellationTokenRegistration::Dispose() {
    if (id_ != 0) {
        if (auto s = state_.lock()) {
            s->callbacks.Unsubscribe(id_);
        }
        id_ = 0;
        state_.reset();
    }
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) {
        throw OperationCanceledException();
    }
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) {
        return {};
    }
    // Tested before disposed, so a source cancelled and then disposed still runs late callbacks at
    // once. An exception from the callback goes straight to the caller of Register.
    if (state_->cancelled) {
        callback();
        return {};
    }
    if (state_->disposed) {
        return {};
    }
    HandlerId id = state_->callbacks.Subscribe(std::move(callback));
    return CancellationTokenRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

void CancellationTokenSource::Cancel() {
    if (state_->cancelled) {
        return;
    }
    // Set before the callbacks run: a callback that calls Cancel again returns early, and one that
    // registers another callback has it run immediately.
    state_->cancelled = true;
    // Keep the state alive: a callback may drop the last copy of this source.
    std::shared_ptr<detail::CancelState> keep = state_;
    // Clears the callbacks even when SafeRaise throws. It is declared after keep, so it is
    // destroyed first, while the state still exists.
    struct ClearAfter {
        detail::CancelState& s;
        ~ClearAfter() { s.callbacks.Clear(); }
    } clear{*keep};
    keep->callbacks.SafeRaise();
}

void CancellationTokenSource::CancelAfter(int milliseconds) {
    std::weak_ptr<detail::CancelState> weak = state_;
    // The state and delay are passed as parameters because a coroutine copies those into its
    // frame; captures would die with the lambda object. The weak pointer lets the state go before
    // the delay ends. Each call starts its own timer, so after calls with 500 and 200 the 200 one
    // cancels first.
    auto run = [](std::weak_ptr<detail::CancelState> w, int ms) -> Task<void> {
        co_await Delay(ms, DelayType::Realtime);
        if (auto s = w.lock()) {
            CancellationTokenSource source;
            source.state_ = s;
            source.Cancel();
        }
    };
    run(weak, milliseconds).Forget();
}

void CancellationTokenSource::Dispose() {
    state_->disposed = true;
    state_->callbacks.Clear();
    // Unsubscribing keeps a long-lived parent from collecting callbacks of disposed children.
    for (auto& [parent, id] : state_->parents) {
        if (auto p = parent.lock()) {
            p->callbacks.Unsubscribe(id);
        }
    }
    state_->parents.clear();
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancelState> weak = linked.state_;
    for (const CancellationToken& t : tokens) {
        if (!t.state_) {
            continue;
        }
        if (t.state_->cancelled) {
            // The new source has no callbacks yet, so setting the flag is enough and the remaining
            // tokens need no link.
            linked.state_->cancelled = true;
            break;
        }
        // The weak capture keeps a parent from holding the linked source's state alive.
        HandlerId id = t.state_->callbacks.Subscribe([weak] {
            if (auto s = weak.lock()) {
                CancellationTokenSource source;
                source.state_ = s;
                source.Cancel();
            }
        });
        linked.state_->parents.emplace_back(t.state_, id);
    }
    return linked;
}

// The source is created on first request and shared by later calls. For an object already
// destroyed the returned token is cancelled, and it stays valid after the local source goes
// because it owns the state.
CancellationToken Object::GetCancellationTokenOnDestroy() {
    if (IsDestroyed()) {
        CancellationTokenSource cancelled;
        cancelled.Cancel();
        return cancelled.Token();
    }
    if (!destroyTokenSource_) {
        auto source = std::make_shared<CancellationTokenSource>();
        destroyTokenSource_ = source;
        destroyed_.Subscribe([source] { source->Cancel(); });
    }
    return static_cast<CancellationTokenSource*>(destroyTokenSource_.get())->Token();
}

} // namespace engine
