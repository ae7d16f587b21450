/*
 * Forwards navigation requests to function pointers in one process-wide struct, which Fill
 * replaces as a whole; a null pointer gives false or an already completed task.
 */
#include "foundation/navigation/Navigator.h"

namespace foundation {

namespace {

// Built on first use, so Fill can run even during another file's static initialisation.
Navigator::Hooks& Filled() {
    static Navigator::Hooks hooks;
    return hooks;
}

} // namespace

void Navigator::Fill(const Hooks& hooks) { Filled() = hooks; }

bool Navigator::Navigate(Destination destination, engine::CancellationToken ct, const std::string& reason) {
    return Filled().navigate != nullptr && Filled().navigate(destination, reason, std::move(ct));
}

bool Navigator::IsNavigating() { return Filled().isNavigating != nullptr && Filled().isNavigating(); }

engine::Task<void> Navigator::WaitForNavigationCompleteAsync() {
    if (Filled().waitForNavigationComplete == nullptr) {
        return engine::CompletedTask();
    }
    return Filled().waitForNavigationComplete();
}

} // namespace foundation
