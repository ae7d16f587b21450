#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Named layers 0..31 for casts and drawing. The built-in names are "Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4 and "UI" 5; the game defines the rest.
class LayerMask {
public:
    static constexpr int Count = 32;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Gives `layer` a name (replacing the old one). False for an index outside 0..31.
    static bool Define(int layer, std::string_view name);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Everything() { return 0xffffffffu; }
    static constexpr bool Contains(uint32_t mask, int layer) {
        return layer >= 0 && layer < Count && (mask & (1u << layer)) != 0;
    }
};

} // namespace engine
