#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/ui/UIShowType.h"
#include "lobby/gametable/GameTableItemData.h"

#include <optional>
#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace lobby {

// One table card of the carousel: picture, name, entry fee on its button, prize, and the lock until the player's
// level reaches the table's. A tap runs the entry guards, then enters the table.
class GameTableItem : public Zolt::UI::Controller::Example::MyButton {
public:
    static constexpr const char* IconCategory = "GAME_TABLE_CARD";
    static inline const engine::Color LockedTint{0.75f, 0.75f, 0.75f, 1.0f};

    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> lockImage;
    engine::Ref<engine::Image> gradientImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> prizeText;
    engine::Ref<engine::GameObject> lockOverlay;
    engine::Ref<engine::Text> lockLabel;
    std::optional<GameTableItemData> item;
    bool isLocked = false;

    static inline engine::Event<const std::string&> OnTableSelected; // table key
    static inline engine::Event<int> OnTableEntryFailed;             // entry fee

    void Bind(const GameTableItemData& data);
    engine::Task<void> SetIcon(GameTableItemData data);
    void ApplyLockState();
    void RefreshLockState(bool isUnlocked);
    void SetLockOverlayVisible(bool visible);
    bool IsUnlockedForLevel(int level) const;
    void OnButtonClicked() override;

    // Network, coins, VPN, in that order; the first that fails shows its popup and gives false. Only the coins
    // popup takes `uIShowType`.
    static bool TryPassEntryGuards(const GameTableItemData* item, Zolt::UI::Controller::UIShowType uIShowType);
    // Selected and last played table, then the matchmaking page stacked; refused for a table the stored online
    // tables lack, so matchmaking never starts on a table that is not there.
    static void EnterTable(const GameTableItemData* item);
    // The card's number texts: grouped thousands, reordered for right-to-left display.
    static std::string AmountText(std::int64_t amount);
    static void ResetEvents();
};

} // namespace lobby
