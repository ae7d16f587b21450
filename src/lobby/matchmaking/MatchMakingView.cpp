/*
 * Shows and hides the parts of the versus page and runs its two timed sequences. Tips and prize
 * displays exclude each other: showing one hides the other. Parts the template left unset are
 * skipped, so a partial template still works. The timed tasks suspend at a delay, then test both
 * the view and the token before they go on. The pot's starting text and its count share one
 * formatter, so the digits keep the same form throughout.
 */
#include "lobby/matchmaking/MatchMakingView.h"

#include "base/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/task/TaskDelay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/util/StringExtensions.h"

#include <cmath>

namespace Morvix::UI::MatchMaking {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) {
        go->SetActive(active);
    }
}

template <class T>
void SetActive(const engine::Ref<T>& c, bool active) {
    if (c) {
        c->GetGameObject()->SetActive(active);
    }
}

} // namespace

void MatchMakingView::ShowTips() {
    SetActive(freeModePrize, false);
    SetActive(betModePrize, false);
    SetActive(tipsContainer, true);
    if (tipsText && !gameTips.empty()) {
        // The index relies on Range leaving out its upper bound, since size() itself would read
        // past the end.
        tipsText->SetText(gameTips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(gameTips.size())))]);
    }
}

void MatchMakingView::HideTips() { SetActive(tipsContainer, false); }

void MatchMakingView::SetPrizeMode(bool isFree) {
    SetActive(freeModePrize, isFree);
    SetActive(betModePrize, !isFree);
    HideTips();
}

void MatchMakingView::SetCancelButtonActive(bool isActive) { SetActive(cancelButton, isActive); }

void MatchMakingView::SetCloseButtonActive(bool isActive) { SetActive(closeButton, isActive); }

engine::Task<void> MatchMakingView::ShowCloseButtonAfterDelay(float delaySeconds, engine::CancellationToken token) {
    engine::Ref<MatchMakingView> self(this);
    SetCloseButtonActive(false);
    co_await engine::Delay(static_cast<int>(delaySeconds * 1000.0f), token);
    if (self && !token.IsCancellationRequested()) {
        SetCloseButtonActive(true);
    }
}

// Replaces instead of adding: earlier click listeners are removed first, so repeated calls leave
// one action and one click runs it once.
void MatchMakingView::AddCancelListener(std::function<void()> action) {
    if (!cancelButton) {
        return;
    }
    cancelButton->onClick.RemoveAllListeners();
    cancelButton->onClick.AddListener(std::move(action));
}

void MatchMakingView::SetUsername(const std::string& username) {
    if (usernameText) {
        usernameText->SetText(username);
    }
}

void MatchMakingView::SetOpponentName(const std::string& opponentName) {
    if (opponentNameText) {
        opponentNameText->SetText(opponentName);
    }
}

std::string MatchMakingView::PotText(int value) {
    return foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", value));
}

engine::Task<void> MatchMakingView::PlayRollAnimationAsync(int winnerPrize, engine::CancellationToken token) {
    engine::Ref<MatchMakingView> self(this);
    co_await engine::Delay(1000, token);
    if (!self || token.IsCancellationRequested()) {
        co_return;
    }
    // Shared by the tween's getter and setter, which hold copies of the pointer and so keep the
    // count alive even if this coroutine ends first.
    auto shown = std::make_shared<float>(0.0f);
    engine::Ref<engine::Text> text = totalBet;
    if (text) {
        text->SetText(PotText(0));
    }
    engine::Tweens::To([shown] { return *shown; },
                       [shown, text](const float& v) {
                           *shown = v;
                           if (text) {
                               text->SetText(PotText(static_cast<int>(v)));
                           }
                       },
                       static_cast<float>(winnerPrize), RollSeconds)
        ->SetEase(engine::Ease::OutCubic)
        ->SetTarget(this);
    if (text) {
        engine::Tweens::PunchScale(text->GetTransform(), engine::Vector3{0.2f, 0.2f, 0.2f}, RollSeconds, 10, 1.0f);
    }
    if (playerCoins) {
        playerCoins->Play();
    }
    if (opponentCoins) {
        opponentCoins->Play();
    }
    // The tweens are started, not awaited; this wait of 3.0 * 1000 = 3000 ms holds the caller for
    // the length of the count, about four seconds after the start.
    co_await engine::Delay(static_cast<int>(RollSeconds * 1000.0f), token);
}

// Points a clone's references at its own parts instead of the source's. A new reference field
// needs a line here; the tips are plain text and need none.
void MatchMakingView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(totalBet);
    map.Remap(cancelButton);
    map.Remap(closeButton);
    map.Remap(freeModePrize);
    map.Remap(betModePrize);
    map.Remap(usernameText);
    map.Remap(opponentNameText);
    map.Remap(playerCoins);
    map.Remap(opponentCoins);
    map.Remap(tipsContainer);
    map.Remap(tipsText);
}

} // namespace Morvix::UI::MatchMaking
