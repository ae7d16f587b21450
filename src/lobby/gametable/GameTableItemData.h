#pragma once

#include "engine/render/Sprite.h"
#include "foundation/currency/Model.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lobby {

// One table card's data, as the table page fills it and the entry guards read it.
struct GameTableItemData {
    std::string id;
    std::string type;
    int index = 0;
    std::string title;
    std::string subtitle;
    std::optional<Qarn::Economy::CurrencyExchangeItem> price;
    std::optional<Qarn::Economy::CurrencyExchangeItem> prize;
    std::shared_ptr<engine::Sprite> icon;
    bool isOwned = false;
    std::vector<std::string> tags;
    int requiredLevel = 0;
    bool isUnlocked = false;
};

} // namespace lobby
