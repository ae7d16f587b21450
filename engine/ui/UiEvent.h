#pragma once
#include "engine/core/Event.h"

#include <functional>

namespace engine {

// A listener list on a widget (a button's clicks, a slider's changes): add, remove all, raise.
template <class... Args>
class UiEvent {
public:
    HandlerId AddListener(std::function<void(Args...)> f) { return event_.Subscribe(std::move(f)); }
    bool RemoveListener(HandlerId id) { return event_.Unsubscribe(id); }
    void RemoveAllListeners() { event_.Clear(); }
    // Every listener runs; failures are reported together afterwards.
    void Invoke(Args... args) { event_.SafeRaise(args...); }
    size_t Count() const { return event_.Count(); }

private:
    Event<Args...> event_;
};

} // namespace engine
