#pragma once

#include "base/Event.h"
#include "engine/core/Errors.h"

namespace engine {

// One event type for the engine and the simulation (base/Event.h).
using base::Event;
using base::HandlerId;
using base::ScopedSubscription;

// A bindable listener list on a component (a button's clicks, a popup's result). Same rules as Event.
template <class... Args>
class EventList {
public:
    HandlerId AddListener(std::function<void(Args...)> listener) { return event_.Subscribe(std::move(listener)); }
    bool RemoveListener(HandlerId id) { return event_.Unsubscribe(id); }
    void RemoveAllListeners() { event_.Clear(); }
    size_t ListenerCount() const { return event_.Count(); }
    void Invoke(Args... args) { event_.Raise(args...); }

private:
    Event<Args...> event_;
};

} // namespace engine
