#pragma once

#include "foundation/models/Inventory.h"
#include "foundation/models/UserEquippable.h"
#include "foundation/ui/PageModel.h"

#include <set>
#include <string>
#include <vector>

namespace lobby {

// The own-profile page's model, filled from the local database each time the page is enabled.
class ProfileData : public Zolt::UI::Controller::PageModel<ProfileData> {
public:
    std::string playerName;
    std::string playerId;
    int level = 0;
    int currentXP = 0;
    int maxXP = 0;
    int minXP = 0;
    bool isVIP = false;
    bool isGuest = true;
    std::string loginStatus;
    int gamesPlayed = 0;
    int wins = 0;
    int winstreak = 0;
    float winRate = 0;
    float collectionProgress = 0;
    int unlockedSkins = 0;
    int totalSkins = 0;
    std::string behaviorMessage;

    // Back to the defaults every field has before the stored data is read.
    ProfileData Load() override;
    // Fills the model from the stored statistics, streaks, profile, equippables and settings.
    void Fill();

    // Keys of every catalogue item tagged "VIP" (any case).
    static std::set<std::string> BuildVipOnlyKeySet(const Tavrin::Network::Api::Inventory& inventory);
    static void AddVipKeys(std::set<std::string>& set,
                           const pool::json::RowList<Tavrin::Network::Api::InventoryItemAPI>& items);
    // A percentage brought to a whole number, a half going to the even neighbour.
    static float WholePercent(int part, int whole);
};

} // namespace lobby
