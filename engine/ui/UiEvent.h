#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <vector>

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

// Calls bound in content (a template's button naming a method of its page). Each keeps its target through a weak
// handle, follows a copy of the tree to the copy's own component, and does nothing once its target is gone.
class PersistentCalls {
public:
    using Call = std::function<void(Component&)>;
    void Add(Component* target, Call call) { entries_.push_back({Ref<Component>(target), std::move(call)}); }
    // Runs every call whose target lives, in the order they were bound.
    void Invoke() const {
        const std::vector<Entry> entries = entries_; // a call may rebind or destroy
        for (const Entry& e : entries) {
            if (Component* c = e.target.Get()) {
                e.call(*c);
            }
        }
    }
    size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }
    void Remap(const CloneMap& map) {
        for (Entry& e : entries_) {
            map.Remap(e.target);
        }
    }

private:
    struct Entry {
        Ref<Component> target;
        Call call;
    };
    std::vector<Entry> entries_;
};

} // namespace engine
