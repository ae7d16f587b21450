#pragma once

namespace foundation {

// Registers the shared widgets' components and data assets with the shared registries, once (the page framework's
// as well).
void RegisterWidgetComponents();

} // namespace foundation
