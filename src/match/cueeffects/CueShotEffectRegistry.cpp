/*
 * Holds the effect definitions in one static vector and indexes them by cue key and by effect pack
 * key. The public getters call EnsureInitialized first, which fills both maps once, and then
 * search the map they need. The maps store pointers into the vector, so a definition handed out
 * stays valid for as long as the vector does.
 */
#include "match/cueeffects/CueShotEffectRegistry.h"

namespace match {

namespace {

using Definition = CueShotEffectRegistry::CueShotEffectDefinition;

// The vector is const and never resized, which the pointers in both maps rely on. Adding a row
// here is enough to register a new cue, since both indexes are built from this list.
const std::vector<Definition>& Definitions() {
    static const std::vector<Definition> definitions = {
        {"INVENTORY_CUE_009", "INVENTORY_CUE_EFFECT_001", "SoftFire", "شعله آتش", "CueShotEffect_SoftFire", 20},
        {"INVENTORY_CUE_010", "INVENTORY_CUE_EFFECT_002", "SpikyFire", "آتش سوزان", "CueShotEffect_SpikyFire", 20},
        {"INVENTORY_CUE_011", "INVENTORY_CUE_EFFECT_003", "LightningFloorPurple", "رعد بنفش",
         "CueShotEffect_LightningFloorPurple", 20},
        {"INVENTORY_CUE_012", "INVENTORY_CUE_EFFECT_004", "SmokeWhiteSoft", "شبح سیاه", "CueShotEffect_SmokeWhiteSoft",
         20},
        {"INVENTORY_CUE_013", "INVENTORY_CUE_EFFECT_005", "StinkyCloud", "ابر سمی", "CueShotEffect_StinkyCloud", 20},
        {"INVENTORY_CUE_014", "INVENTORY_CUE_EFFECT_006", "IceFloor", "یخی", "CueShotEffect_IceFloor", 20},
        {"INVENTORY_CUE_015", "INVENTORY_CUE_EFFECT_007", "Bubble", "حباب", "CueShotEffect_Bubble", 20},
        {"INVENTORY_CUE_016", "INVENTORY_CUE_EFFECT_008", "Heart", "عشق", "CueShotEffect_Heart", 20},
        {"INVENTORY_CUE_017", "INVENTORY_CUE_EFFECT_009", "Star", "ستاره", "CueShotEffect_Star", 20},
        {"INVENTORY_CUE_018", "INVENTORY_CUE_EFFECT_010", "SmokeWhite", "ابر سفید", "CueShotEffect_SmokeWhite", 20},
        {"INVENTORY_CUE_019", "INVENTORY_CUE_EFFECT_011", "MusicNotes", "نوای موسیقی", "CueShotEffect_MusicNotes", 20},
        {"INVENTORY_CUE_020", "INVENTORY_CUE_EFFECT_012", "ToonFire", "آتش فانتزی", "CueShotEffect_ToonFire", 20},
    };
    return definitions;
}

bool& Initialized() {
    static bool initialized = false;
    return initialized;
}

// The maps compare with std::less<>, so a string_view is looked up directly, without building a
// std::string for the search.
const Definition* Find(const std::map<std::string, const Definition*, std::less<>>& map, std::string_view key) {
    if (key.empty()) {
        return nullptr;
    }
    const auto it = map.find(key);
    return it != map.end() ? it->second : nullptr;
}

} // namespace

std::map<std::string, const Definition*, std::less<>>& CueShotEffectRegistry::ByCueKey() {
    static std::map<std::string, const Definition*, std::less<>> map;
    return map;
}

std::map<std::string, const Definition*, std::less<>>& CueShotEffectRegistry::ByEffectPackKey() {
    static std::map<std::string, const Definition*, std::less<>> map;
    return map;
}

void CueShotEffectRegistry::EnsureInitialized() {
    if (Initialized()) {
        return;
    }
    Initialized() = true;
    // A row without a cue key is left out of both maps, while one without a pack key can still be
    // found by its cue. GetAllDefinitions returns the rows unfiltered.
    for (const Definition& d : Definitions()) {
        if (d.cueKey.empty()) {
            continue;
        }
        ByCueKey()[d.cueKey] = &d; // a later duplicate replaces an earlier one
        if (!d.effectPackKey.empty()) {
            ByEffectPackKey()[d.effectPackKey] = &d;
        }
    }
}

const Definition* CueShotEffectRegistry::GetByCueKey(std::string_view cueKey) {
    EnsureInitialized();
    return Find(ByCueKey(), cueKey);
}

const Definition* CueShotEffectRegistry::GetByEffectPackKey(std::string_view effectPackKey) {
    EnsureInitialized();
    return Find(ByEffectPackKey(), effectPackKey);
}

// Returns a copy, so the caller owns the string: "INVENTORY_CUE_009" gives
// "INVENTORY_CUE_EFFECT_001".
std::string CueShotEffectRegistry::GetEffectPackKey(std::string_view cueKey) {
    const Definition* d = GetByCueKey(cueKey);
    return d != nullptr ? d->effectPackKey : std::string();
}

const std::vector<Definition>& CueShotEffectRegistry::GetAllDefinitions() {
    EnsureInitialized();
    return Definitions();
}

} // namespace match
