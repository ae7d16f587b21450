#pragma once

#include "engine/core/Event.h"

#include <utility>

namespace Zolt::UI::Controller::DelegateExtensions {

// Runs every handler in subscription order; one that fails does not stop the others, and when any failed an
// AggregateException with every failure follows once all have run.
template <class... Params, class... Args>
void SafeInvoke(engine::Event<Params...>& del, Args&&... args) {
    del.SafeRaise(std::forward<Args>(args)...);
}

template <class... Params>
bool Contains(const engine::Event<Params...>& del, engine::HandlerId method) {
    return del.Contains(method);
}

} // namespace Zolt::UI::Controller::DelegateExtensions

// The app's copy of the same helpers.
namespace Zolt::UI::Extensions {
namespace DelegateExtensions = ::Zolt::UI::Controller::DelegateExtensions;
}
