#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace match {

// The built-in table of the cues that come with a shot effect: each effect cue's consumable effect pack and the
// visual effect its trail plays (the effect catalogue's `effectId` + "_Trail"). Filled on first use, never changed.
class CueShotEffectRegistry {
public:
    struct CueShotEffectDefinition {
        std::string cueKey;
        std::string effectPackKey;
        std::string effectName;
        std::string effectNameFa;
        std::string effectId;
        int defaultPackSize = 20;
    };

    // Null for an empty key or one not in the table.
    static const CueShotEffectDefinition* GetByCueKey(std::string_view cueKey);
    static const CueShotEffectDefinition* GetByEffectPackKey(std::string_view effectPackKey);
    // The cue's effect pack key, or empty when the cue has no effect.
    static std::string GetEffectPackKey(std::string_view cueKey);
    static bool IsEffectPack(std::string_view itemKey) { return GetByEffectPackKey(itemKey) != nullptr; }
    static const std::vector<CueShotEffectDefinition>& GetAllDefinitions();
    static void EnsureInitialized();

private:
    static std::map<std::string, const CueShotEffectDefinition*, std::less<>>& ByCueKey();
    static std::map<std::string, const CueShotEffectDefinition*, std::less<>>& ByEffectPackKey();
};

} // namespace match
