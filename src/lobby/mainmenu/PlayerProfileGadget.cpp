/*
 * Fills the player card from the local database and refreshes it while the component is enabled.
 * The two API replies serve as signals only: their data is ignored and Refresh reads the database
 * again, so a reply shows up only if it was stored before its event reached the card.
 */
#include "lobby/mainmenu/PlayerProfileGadget.h"

#include "base/Format.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/auth/UsernameGenerator.h"

#include <optional>

namespace lobby {

using Tavrin::Network::Api::APIListener;

void PlayerProfileGadget::OnEnable() {
    profile_ = APIListener::OnUserProfileRecived.Subscribe(
        [this](const Tavrin::Network::Api::UserDataModel* data) { RefreshState(data); });
    name_ = APIListener::OnChangeNameReceived.Subscribe(
        [this](const Tavrin::Network::Api::ChangeNameData* data) { RefreshState(data); });
    Refresh();
}

void PlayerProfileGadget::Start() { Refresh(); }

void PlayerProfileGadget::OnDisable() {
    APIListener::OnUserProfileRecived.Unsubscribe(profile_);
    APIListener::OnChangeNameReceived.Unsubscribe(name_);
    profile_ = name_ = 0;
}

void PlayerProfileGadget::Refresh() {
    using User = foundation::LocalDB::Queries::User;
    const auto stats = User::GetStats();
    const auto profile = User::GetProfile();
    const auto levels = foundation::LocalDB::Queries::Settings::GetLevelSettings();
    // Stays empty when the stats, the level settings or a matching level is missing; the level
    // text is then blank and the bar is left alone.
    std::optional<Tavrin::Network::Api::LevelItem> row;
    if (stats && levels) {
        for (const auto& l : *levels) {
            if (l.level == stats->level) {
                row = l;
                break;
            }
        }
    }
    if (playerName) {
        // With no stored profile, a new random name is generated at each refresh.
        playerName->SetTextWithoutNotify(profile ? profile->name
                                                 : Tavrin::Network::Utils::UsernameGenerator::GenerateRandomUsername());
    }
    if (playerId) {
        playerId->SetText(profile ? profile->username : std::string());
    }
    if (level) {
        level->SetText(row ? std::to_string(row->level) : std::string());
    }
    // Name, id and level are set by now; without stats, the XP text and bar keep what they showed
    // before.
    if (!stats) {
        return;
    }
    if (xp) {
        // With 120 XP in a level that ends at 300 this reads "120  /  300", and without a level
        // row just "120".
        xp->SetText(row ? base::Format("{0}  /  {1}", stats->xp, row->maxXP) : base::Format("{0}", stats->xp));
    }
    if (xpProgress && row) {
        // The range is set before the value, so the value is measured against the new level's
        // limits.
        xpProgress->SetMinValue(static_cast<float>(row->minXP));
        xpProgress->SetMaxValue(static_cast<float>(row->maxXP));
        xpProgress->SetValueWithoutNotify(static_cast<float>(stats->xp));
    }
}

} // namespace lobby
