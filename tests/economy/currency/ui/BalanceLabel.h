#pragma once

#include "economy/currency/ui/CurrencyDisplayUI.h"
#include "engine/core/GameObject.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"

#include <string>

namespace economytest {

// A balance label of one currency with its text, enabled at once (so it reads the library's balance).
inline Qarn::Economy::UI::CurrencyDisplayUI* MakeBalanceLabel(const char* currencyId) {
    auto* go = engine::CreateUiObject((std::string("Label_") + currencyId).c_str(), nullptr);
    go->SetActive(false);
    auto* label = go->AddComponent<Qarn::Economy::UI::CurrencyDisplayUI>();
    label->amountText = engine::CreateUiObject("Amount", go)->AddComponent<engine::Text>();
    label->currencyDefinition = Qarn::Economy::Configuration::Load().GetCurrency(std::string(currencyId));
    go->SetActive(true);
    return label;
}

} // namespace economytest
