/*
 * Declares the component that holds the result page's scene references and the operations that
 * fill them. Both row sections take their content from a MatchXpBreakdown. The XP rows and the
 * task rows are kept in two lists with a container each, but they share one row type, one prefab
 * field and one animator. Each section has one call that sets its rows and another that plays
 * them.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "lobby/matchresult/MatchXpBreakdown.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class ParticleSystem;
class Text;
class Transform;
} // namespace engine
namespace foundation {
class UserAvatarButton;
}

namespace Morvix::UI::MatchResult {

class MatchResultXpAnimator;
class MatchResultXpRowView;

// The result page's presentation: titles, prize with its coins, both players, and the XP and task rows.
class MatchResultView final : public engine::Cloneable<MatchResultView> {
public:
    engine::Ref<engine::Text> prizeAmountText;
    engine::Ref<engine::GameObject> prizeContainer;
    engine::Ref<engine::GameObject> youWinTitle;
    engine::Ref<engine::GameObject> youLostTitle;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Text> myNameText;
    engine::Ref<engine::Image> myAvatarImage;
    engine::Ref<engine::GameObject> myVipBadge;
    engine::Ref<foundation::UserAvatarButton> myAvatarButton;
    engine::Ref<engine::Text> opponentNameText;
    engine::Ref<engine::Image> opponentAvatarImage;
    engine::Ref<engine::GameObject> opponentVipBadge;
    engine::Ref<foundation::UserAvatarButton> opponentAvatarButton;
    // Held by shared ownership, unlike the scene objects around it, which are engine::Ref handles.
    std::shared_ptr<engine::Material> grayScaleMaterial;
    engine::Ref<engine::ParticleSystem> coinParticle;
    engine::Ref<engine::ParticleSystem> confetti;
    engine::Ref<engine::GameObject> xpBreakdownContainer;
    engine::Ref<engine::Transform> xpRowsContainer;
    // The only row prefab field here; EnsureRows takes a list and a container but no prefab.
    engine::Ref<MatchResultXpRowView> xpRowPrefab;
    // One animator serves both sections, because the task rows wait for the main sequence of the
    // same animator. Its Play also kills a task sequence that is already running, so the main
    // section has to be started before the task section.
    engine::Ref<MatchResultXpAnimator> xpAnimator;
    engine::Ref<engine::GameObject> taskRewardsContainer;
    engine::Ref<engine::Transform> taskRowsContainer;
    engine::Ref<engine::Button> claimMissionsButton;

    MatchResultView();
    // Declared by hand, so a new field means checking both this definition and RemapReferences.
    MatchResultView(const MatchResultView& other);

    void SetPrize(int amount);
    void SetResultState(bool isWinner);
    void PlayXpBreakdownAnimation(const MatchXpBreakdown* breakdown);
    void PlayTaskRewardsAnimation(const MatchXpBreakdown* breakdown);
    void SetXpBreakdown(const MatchXpBreakdown* breakdown);
    void SetTaskRewards(const MatchXpBreakdown* breakdown);
    void EnsureXpRowCount(int count);
    void EnsureTaskRowCount(int count);
    void SetMyPlayerInfo(const std::string& name, bool isVip, const std::string& userId, const std::string& avatarKey,
                         const std::string& frameKey, int level);
    void SetMyPlayerInfo(const std::string& name, bool isVip);
    void SetOpponentInfo(const std::string& name, bool isVip, const std::string& userId, const std::string& avatarKey,
                         const std::string& frameKey, int level);
    void SetOpponentInfo(const std::string& name, bool isVip);
    void SkipXpBreakdownAnimation();

    // Returns the live list and not a copy, in the vector type that the animator's Play and
    // PlayTaskSection accept.
    const std::vector<MatchResultXpRowView*>& XpRows() const { return _xpRows; }
    const std::vector<MatchResultXpRowView*>& TaskRows() const { return _taskRows; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    // Works on whichever list and container it is given, so one routine can serve the XP rows and
    // the task rows.
    void EnsureRows(std::vector<MatchResultXpRowView*>& rows, engine::Transform* container, int count);
    // Rows bound at zero and hidden (animated) or bound with their final values; surplus rows hidden.
    void BindRows(std::vector<MatchResultXpRowView*>& rows, const std::vector<MatchXpEntry>& entries, bool atZero);

    // Raw pointers: the list does not keep its rows alive. The animator stores engine::Ref handles
    // to the rows instead, and tests them before use.
    std::vector<MatchResultXpRowView*> _xpRows;
    std::vector<MatchResultXpRowView*> _taskRows;
};

} // namespace Morvix::UI::MatchResult
