/*
 * Draws the match outcome, both players and two lists of rows, XP and task rewards. Both lists go
 * the same way: rows are grown from one prefab, bound to entries and handed to the animator, or
 * bound straight to their final values when there is no animator. Rows are kept and reused, so a
 * shorter list hides the surplus. The prize must be set before the result state, since it tunes
 * the coin effect that the state starts.
 */
#include "lobby/matchresult/MatchResultView.h"

#include "base/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "lobby/matchresult/MatchResultXpAnimator.h"
#include "lobby/matchresult/MatchResultXpRowView.h"

#include <algorithm>

namespace Morvix::UI::MatchResult {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) {
        go->SetActive(active);
    }
}

void SetPlayer(const engine::Ref<engine::Text>& nameText, const engine::Ref<engine::GameObject>& badge,
               const std::string& name, bool isVip) {
    if (nameText) {
        nameText->SetText(name);
    }
    SetActive(badge, isVip);
}

std::shared_ptr<engine::Material> GreyScale() {
    auto m = std::make_shared<engine::Material>();
    m->name = "GrayScale";
    m->greyscale = true;
    return m;
}

} // namespace

MatchResultView::MatchResultView() : grayScaleMaterial(GreyScale()) {}

// The two row lists are not copied, so a copy starts with none and builds its own instead of
// driving the source's rows. The grey material is shared. A new field must be added to this list
// by hand, or copies get its default.
MatchResultView::MatchResultView(const MatchResultView& other)
    : Cloneable(other), prizeAmountText(other.prizeAmountText), prizeContainer(other.prizeContainer),
      youWinTitle(other.youWinTitle), youLostTitle(other.youLostTitle), backgroundImage(other.backgroundImage),
      myNameText(other.myNameText), myAvatarImage(other.myAvatarImage), myVipBadge(other.myVipBadge),
      myAvatarButton(other.myAvatarButton), opponentNameText(other.opponentNameText),
      opponentAvatarImage(other.opponentAvatarImage), opponentVipBadge(other.opponentVipBadge),
      opponentAvatarButton(other.opponentAvatarButton), grayScaleMaterial(other.grayScaleMaterial),
      coinParticle(other.coinParticle), confetti(other.confetti), xpBreakdownContainer(other.xpBreakdownContainer),
      xpRowsContainer(other.xpRowsContainer), xpRowPrefab(other.xpRowPrefab), xpAnimator(other.xpAnimator),
      taskRewardsContainer(other.taskRewardsContainer), taskRowsContainer(other.taskRowsContainer),
      claimMissionsButton(other.claimMissionsButton) {}

void MatchResultView::SetPrize(int amount) {
    if (amount <= 0) {
        SetActive(prizeContainer, false);
        return;
    }
    SetActive(prizeContainer, true);
    if (prizeAmountText) {
        prizeAmountText->SetText(
            foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", amount)));
    }
    if (coinParticle && coinParticle->duration > 0) {
        // The rate that would spend the amount over the effect's duration, kept between 75 and
        // 250. With a duration of 2, an amount of 100 gives 50 and is raised to 75, 300 gives 150,
        // and 5000 gives 2500 and is cut to 250. The duration test avoids a division by zero.
        coinParticle->rateOverTime = std::clamp(static_cast<float>(amount) / coinParticle->duration, 75.0f, 250.0f);
    }
}

void MatchResultView::SetResultState(bool isWinner) {
    SetActive(youWinTitle, isWinner);
    SetActive(youLostTitle, !isWinner);
    if (isWinner) {
        if (confetti) {
            confetti->Play();
        }
        if (coinParticle) {
            coinParticle->Play();
        }
    }
    // The losing side goes grey: the opponent on a win, the local player and the background on a
    // loss. Writing null clears the grey left by an earlier result.
    if (opponentAvatarImage) {
        opponentAvatarImage->material = isWinner ? grayScaleMaterial : nullptr;
    }
    if (myAvatarImage) {
        myAvatarImage->material = isWinner ? nullptr : grayScaleMaterial;
    }
    if (backgroundImage) {
        backgroundImage->material = isWinner ? nullptr : grayScaleMaterial;
    }
}

void MatchResultView::EnsureRows(std::vector<MatchResultXpRowView*>& rows, engine::Transform* container, int count) {
    // Only adds rows, and stops at once without a prefab or container, so callers can end up with
    // fewer rows than they asked for. With 2 rows and a count of 5, three copies are made.
    while (static_cast<int>(rows.size()) < count && xpRowPrefab && container) {
        engine::GameObject* copy = engine::GameObject::Instantiate(*xpRowPrefab->GetGameObject(),
                                                                   container->GetGameObject());
        auto* row = copy->GetComponent<MatchResultXpRowView>();
        if (!row) {
            engine::Log::Warning("[MatchResultView] xpRowPrefab missing MatchResultXpRowView component.");
            // Adding the component keeps null out of the list, which BindRows dereferences
            // unchecked.
            row = copy->AddComponent<MatchResultXpRowView>();
        }
        rows.push_back(row);
    }
}

void MatchResultView::EnsureXpRowCount(int count) { EnsureRows(_xpRows, xpRowsContainer.Get(), count); }

void MatchResultView::EnsureTaskRowCount(int count) { EnsureRows(_taskRows, taskRowsContainer.Get(), count); }

void MatchResultView::BindRows(std::vector<MatchResultXpRowView*>& rows, const std::vector<MatchXpEntry>& entries,
                               bool atZero) {
    // Walks the rows, not the entries: with 5 rows and 3 entries, the rows at 3 and 4 are hidden.
    // Entries beyond the last row stay unshown.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= entries.size()) {
            rows[i]->Hide();
        } else if (atZero) {
            rows[i]->BindAtZero(&entries[i]);
            // Bound but inactive, so the row stays out of sight until it is activated again; the
            // callers pass such rows to the animator next.
            rows[i]->GetGameObject()->SetActive(false);
        } else {
            rows[i]->Bind(&entries[i]);
        }
    }
}

void MatchResultView::SetXpBreakdown(const MatchXpBreakdown* breakdown) {
    if (!breakdown || !breakdown->HasContent()) {
        SetActive(xpBreakdownContainer, false);
        return;
    }
    SetActive(xpBreakdownContainer, true);
    EnsureXpRowCount(static_cast<int>(breakdown->entries.size()));
    BindRows(_xpRows, breakdown->entries, false);
}

void MatchResultView::SetTaskRewards(const MatchXpBreakdown* breakdown) {
    // Leaves the section as it is when there are no tasks; PlayTaskRewardsAnimation sets its
    // visibility before calling here.
    if (!breakdown || !breakdown->HasTasks()) {
        return;
    }
    EnsureTaskRowCount(static_cast<int>(breakdown->taskEntries.size()));
    BindRows(_taskRows, breakdown->taskEntries, false);
}

void MatchResultView::PlayXpBreakdownAnimation(const MatchXpBreakdown* breakdown) {
    // Without an animator the rows take their final values at once.
    if (!xpAnimator) {
        SetXpBreakdown(breakdown);
        return;
    }
    if (!breakdown || !breakdown->HasContent()) {
        SetActive(xpBreakdownContainer, false);
        return;
    }
    SetActive(xpBreakdownContainer, true);
    if (!xpRowsContainer || !xpRowPrefab) {
        return;
    }
    EnsureXpRowCount(static_cast<int>(breakdown->entries.size()));
    BindRows(_xpRows, breakdown->entries, true);
    // Rows left from a longer list must not reach the animator, and rows can also fall short, so
    // the smaller count is used and row i still belongs to entry i.
    const size_t n = std::min(_xpRows.size(), breakdown->entries.size());
    xpAnimator->Play(breakdown, std::vector<MatchResultXpRowView*>(_xpRows.begin(), _xpRows.begin() + n));
}

void MatchResultView::PlayTaskRewardsAnimation(const MatchXpBreakdown* breakdown) {
    const bool tasks = breakdown && breakdown->HasTasks();
    // Visibility is settled before the row checks, so the section and the claim button show for a
    // match with tasks even if no rows can be built.
    SetActive(taskRewardsContainer, tasks);
    if (claimMissionsButton) {
        claimMissionsButton->GetGameObject()->SetActive(tasks);
    }
    if (!tasks || !taskRowsContainer || !xpRowPrefab) {
        return;
    }
    if (!xpAnimator) {
        SetTaskRewards(breakdown);
        return;
    }
    EnsureTaskRowCount(static_cast<int>(breakdown->taskEntries.size()));
    BindRows(_taskRows, breakdown->taskEntries, true);
    const size_t n = std::min(_taskRows.size(), breakdown->taskEntries.size());
    xpAnimator->PlayTaskSection(breakdown,
                                std::vector<MatchResultXpRowView*>(_taskRows.begin(), _taskRows.begin() + n));
}

void MatchResultView::SetMyPlayerInfo(const std::string& name, bool isVip) {
    SetPlayer(myNameText, myVipBadge, name, isVip);
}

void MatchResultView::SetMyPlayerInfo(const std::string& name, bool isVip, const std::string& userId,
                                      const std::string& avatarKey, const std::string& frameKey, int level) {
    SetMyPlayerInfo(name, isVip);
    if (myAvatarButton) {
        // The second argument tells the two sides apart: true for the local player here, false in
        // the opponent's overload.
        myAvatarButton->Initialize(userId, true, avatarKey, frameKey, level, name, isVip);
    }
}

void MatchResultView::SetOpponentInfo(const std::string& name, bool isVip) {
    SetPlayer(opponentNameText, opponentVipBadge, name, isVip);
}

void MatchResultView::SetOpponentInfo(const std::string& name, bool isVip, const std::string& userId,
                                      const std::string& avatarKey, const std::string& frameKey, int level) {
    SetOpponentInfo(name, isVip);
    if (opponentAvatarButton) {
        opponentAvatarButton->Initialize(userId, false, avatarKey, frameKey, level, name, isVip);
    }
}

void MatchResultView::SkipXpBreakdownAnimation() {
    if (xpAnimator) {
        xpAnimator->Skip();
    }
}

// Points a clone's references at its own parts. The grey material is not listed because clones
// share it, nor are the rows, because a clone starts with none.
void MatchResultView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(prizeAmountText);
    map.Remap(prizeContainer);
    map.Remap(youWinTitle);
    map.Remap(youLostTitle);
    map.Remap(backgroundImage);
    map.Remap(myNameText);
    map.Remap(myAvatarImage);
    map.Remap(myVipBadge);
    map.Remap(myAvatarButton);
    map.Remap(opponentNameText);
    map.Remap(opponentAvatarImage);
    map.Remap(opponentVipBadge);
    map.Remap(opponentAvatarButton);
    map.Remap(coinParticle);
    map.Remap(confetti);
    map.Remap(xpBreakdownContainer);
    map.Remap(xpRowsContainer);
    map.Remap(xpRowPrefab);
    map.Remap(xpAnimator);
    map.Remap(taskRewardsContainer);
    map.Remap(taskRowsContainer);
    map.Remap(claimMissionsButton);
}

} // namespace Morvix::UI::MatchResult
