#pragma once

#include "base/Errors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace base {

using HandlerId = uint64_t;

// A multicast event. Handlers run in subscription order. A handler removed during a raise is not called later in
// that raise; one added during a raise runs from the next raise on. Copying an event copies no handlers (a copied
// component starts without listeners).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = HandlerId;

    Event() = default;
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }

    HandlerId Subscribe(Handler handler) {
        if (!state_) {
            state_ = std::make_shared<State>();
        }
        auto entry = std::make_shared<Entry>();
        entry->id = ++state_->nextId;
        entry->fn = std::move(handler);
        state_->entries.push_back(entry);
        return entry->id;
    }

    // True when the handler was subscribed.
    bool Unsubscribe(HandlerId id) { return state_ && Remove(*state_, id); }

    // Removes the handler when called, and does nothing once the event itself is gone: it holds the handlers only
    // weakly. For subscribers that may outlive the event, such as a static proxy and the static hubs it listens to,
    // whose order of destruction at process exit nobody controls.
    std::function<void()> Remover(HandlerId id) {
        std::weak_ptr<State> weak = state_;
        return [weak, id] {
            if (auto state = weak.lock()) {
                Remove(*state, id);
            }
        };
    }

    bool Contains(HandlerId id) const {
        if (state_) {
            for (const auto& e : state_->entries) {
                if (e->id == id && !e->removed) {
                    return true;
                }
            }
        }
        return false;
    }

    void Clear() {
        if (!state_) {
            return;
        }
        for (auto& e : state_->entries) {
            e->removed = true;
        }
        if (state_->raising == 0) {
            state_->entries.clear();
        } else {
            state_->dirty = true;
        }
    }

    size_t Count() const {
        size_t n = 0;
        if (state_) {
            for (const auto& e : state_->entries) {
                n += e->removed ? 0 : 1;
            }
        }
        return n;
    }
    bool HasHandlers() const { return Count() > 0; }
    explicit operator bool() const { return HasHandlers(); }

    // Plain raise: a failing handler stops the ones after it and its error reaches the caller.
    void Raise(Args... args) {
        if (!state_) {
            return;
        }
        // The state outlives the raise even when a handler destroys the event's owner.
        std::shared_ptr<State> state = state_;
        RaiseScope scope(*state);
        const size_t count = state->entries.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<Entry> e = state->entries[i];
            if (!e->removed) {
                e->fn(args...);
            }
        }
    }
    void operator()(Args... args) { Raise(args...); }

    // Runs every handler; when any failed, throws one AggregateException with all failures afterwards.
    void SafeRaise(Args... args) {
        if (!state_) {
            return;
        }
        std::vector<std::exception_ptr> failures;
        {
            std::shared_ptr<State> state = state_;
            RaiseScope scope(*state);
            const size_t count = state->entries.size();
            for (size_t i = 0; i < count; ++i) {
                std::shared_ptr<Entry> e = state->entries[i];
                if (e->removed) {
                    continue;
                }
                try {
                    e->fn(args...);
                } catch (...) {
                    failures.push_back(std::current_exception());
                }
            }
        }
        if (!failures.empty()) {
            throw AggregateException(std::move(failures));
        }
    }

private:
    struct Entry {
        HandlerId id = 0;
        Handler fn;
        bool removed = false;
    };

    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        HandlerId nextId = 0;
        int raising = 0;
        bool dirty = false;
    };

    static bool Remove(State& state, HandlerId id) {
        auto& entries = state.entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->id == id && !entries[i]->removed) {
                entries[i]->removed = true;
                if (state.raising == 0) {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    state.dirty = true;
                }
                return true;
            }
        }
        return false;
    }

    struct RaiseScope {
        explicit RaiseScope(State& s) : state(s) { ++state.raising; }
        ~RaiseScope() {
            if (--state.raising == 0 && state.dirty) {
                std::erase_if(state.entries, [](const std::shared_ptr<Entry>& x) { return x->removed; });
                state.dirty = false;
            }
        }
        State& state;
    };

    std::shared_ptr<State> state_;
};

// Removes its handler when it goes away; safe when the event went first.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <class E>
    ScopedSubscription(E& event, HandlerId id) : remove_(event.Remover(id)) {}
    ScopedSubscription(ScopedSubscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }
    void Reset() {
        if (remove_) {
            auto f = std::move(remove_);
            remove_ = nullptr;
            f();
        }
    }

private:
    std::function<void()> remove_;
};

} // namespace base
