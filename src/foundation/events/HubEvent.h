#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace Tavrin::Network::Api {

// An event of the hub: a listener that throws is logged and the others still run, so the handler that raised it
// still calls its caller back.
template <class... Args>
class HubEvent : public engine::Event<Args...> {
public:
    void Raise(Args... args) {
        try {
            this->SafeRaise(args...);
        } catch (const engine::AggregateException& failures) {
            for (const std::exception_ptr& e : failures.InnerExceptions()) {
                engine::Log::Error("[APIListener] a listener failed: " + engine::AggregateException::MessageOf(e));
            }
        }
    }
};

} // namespace Tavrin::Network::Api
