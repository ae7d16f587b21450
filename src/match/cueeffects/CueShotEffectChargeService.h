#pragma once

#include <string>
#include <string_view>

namespace match {

// How many charges the user holds for a cue's shot effect (the amount of its effect pack among the user's
// consumables in the local database) and how big one pack is (the inventory settings' amount, else the built-in
// size).
class CueShotEffectChargeService {
public:
    // 0 for a cue without an effect.
    static int GetCharges(std::string_view cueKey);
    // The first stored consumable of exactly that key; an unset amount, or none stored, is 0.
    static int GetConsumableAmount(std::string_view effectPackKey);
    static bool HasCharges(std::string_view cueKey) { return GetCharges(cueKey) > 0; }
    // 0 for a cue without an effect.
    static int GetPackSize(std::string_view cueKey);
    static std::string GetEffectPackKey(std::string_view cueKey);
};

} // namespace match
