/*
 * Answers charge and pack size questions for a cue by first resolving its effect definition in the
 * registry. The definition's pack key is then looked up among the stored consumables for the
 * charges, or in the inventory settings for the size.
 */
#include "match/cueeffects/CueShotEffectChargeService.h"

#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

namespace match {

namespace {
using Queries = foundation::LocalDB::Queries;
}

int CueShotEffectChargeService::GetCharges(std::string_view cueKey) {
    const auto* d = CueShotEffectRegistry::GetByCueKey(cueKey);
    if (d == nullptr || d->effectPackKey.empty()) {
        return 0;
    }
    return GetConsumableAmount(d->effectPackKey);
}

int CueShotEffectChargeService::GetConsumableAmount(std::string_view effectPackKey) {
    const auto consumables = Queries::User::GetConsumables();
    // An absent consumables list counts as no charges, just like a list without the key.
    if (!consumables) {
        return 0;
    }
    for (const auto& c : *consumables) {
        if (c.key == effectPackKey) {
            return c.amount.value_or(0);
        }
    }
    return 0;
}

int CueShotEffectChargeService::GetPackSize(std::string_view cueKey) {
    const auto* d = CueShotEffectRegistry::GetByCueKey(cueKey);
    if (d == nullptr) {
        return 0;
    }
    if (const auto inventory = Queries::Settings::GetInventorySettings()) {
        for (const auto& item : inventory->cueEffect) {
            if (item.key == d->effectPackKey) {
                // An amount of 0 or less is not used as a pack size; the definition's default is
                // returned instead, as it is when the settings are absent.
                if (item.amount > 0) {
                    return item.amount;
                }
                break; // the first item of the key decides
            }
        }
    }
    return d->defaultPackSize;
}

std::string CueShotEffectChargeService::GetEffectPackKey(std::string_view cueKey) {
    return CueShotEffectRegistry::GetEffectPackKey(cueKey);
}

} // namespace match
