#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class ParticleSystem;
class Text;
} // namespace engine

namespace Morvix::UI::MatchMaking {

// The versus page's presentation: tips, prize display, the two names, the cancel and close buttons and the pot
// roll with its coin effects. Its parts are set in the page template.
class MatchMakingView final : public engine::Cloneable<MatchMakingView> {
public:
    static constexpr float RollSeconds = 3.0f;

    engine::Ref<engine::Text> totalBet;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> freeModePrize;
    engine::Ref<engine::GameObject> betModePrize;
    engine::Ref<engine::Text> usernameText;
    engine::Ref<engine::Text> opponentNameText;
    engine::Ref<engine::ParticleSystem> playerCoins;
    engine::Ref<engine::ParticleSystem> opponentCoins;
    engine::Ref<engine::GameObject> tipsContainer;
    engine::Ref<engine::Text> tipsText;
    std::vector<std::string> gameTips;

    void ShowTips();
    void HideTips();
    void SetPrizeMode(bool isFree);
    void SetCancelButtonActive(bool isActive);
    void SetCloseButtonActive(bool isActive);
    // Ends early, the button left hidden, when `token` fires.
    engine::Task<void> ShowCloseButtonAfterDelay(float delaySeconds, engine::CancellationToken token = {});
    void AddCancelListener(std::function<void()> action);
    void SetUsername(const std::string& username);
    void SetOpponentName(const std::string& opponentName);
    // One second's pause, the pot counted from 0 to the prize in three seconds with a punch of its scale and the
    // coins flying, then three seconds more. Ends early when `token` fires.
    engine::Task<void> PlayRollAnimationAsync(int winnerPrize, engine::CancellationToken token = {});

    // The pot as shown at a count of `value`.
    static std::string PotText(int value);

    void RemapReferences(const engine::CloneMap& map) override;
};

} // namespace Morvix::UI::MatchMaking
