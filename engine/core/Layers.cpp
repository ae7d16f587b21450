/*
 * Keeps one process-wide table of 32 layer names behind a mutex and searches it to turn names into
 * indexes and bit masks. GetMask goes through NameToLayer, so the lock is taken anew for each
 * name.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

namespace engine {
namespace {

struct LayerNames {
    std::mutex mutex;
    // Slots not listed here hold an empty string, like slot 3, which means unnamed.
    std::array<std::string, LayerMask::Count> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};

LayerNames& St() {
    static LayerNames s;
    return s;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed slot.
    if (name.empty()) {
        return -1;
    }
    LayerNames& s = St();
    std::lock_guard lock(s.mutex);
    for (int i = 0; i < Count; ++i) {
        if (s.names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) {
        return {};
    }
    LayerNames& s = St();
    std::lock_guard lock(s.mutex);
    return s.names[static_cast<size_t>(layer)];
}

bool LayerMask::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= Count) {
        return false;
    }
    LayerNames& s = St();
    std::lock_guard lock(s.mutex);
    // Duplicate names are accepted; NameToLayer then returns the lowest index.
    s.names[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) {
            // "Default" and "UI" give 1 | 32 = 33.
            mask |= 1u << layer;
        }
    }
    return mask;
}

} // namespace engine
