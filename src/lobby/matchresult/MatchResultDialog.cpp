/*
 * Turns the socket's last finished match into the result page. Start copies the match into a plain
 * record; Initialize picks out the local player and the opponent, decides the outcome and passes
 * it to the view. Either step closes the page when its data is missing. The shown event follows
 * only a successful Initialize, so listeners do not react to a page that is closing. Registration
 * at the end makes the types available to templates.
 */
#include "lobby/matchresult/MatchResultDialog.h"

#include "base/StaticResets.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "engine/ui/Selectable.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/WidgetComponents.h"
#include "lobby/matchresult/MatchResultView.h"
#include "lobby/matchresult/MatchResultXpAnimator.h"
#include "lobby/matchresult/MatchResultXpRowView.h"
#include "lobby/matchresult/MatchXpBreakdown.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"

#include <cmath>

namespace Morvix::UI::MatchResult {

void MatchResultDialog::Start() {
    UserInterface::Start();
    auto socket = MorvixSocket::Existing();
    // Points into the socket's own record, so it is used only until FromMatchRoot has copied the
    // values below.
    const GameSockets::MatchRoot* match =
        socket && socket->match && socket->match->LastFinishedMatch ? &*socket->match->LastFinishedMatch : nullptr;
    if (!match) {
        engine::Log::Error("[MatchResultDialog] LastFinishedMatch is null — closing dialog.");
        Close();
        return;
    }
    auto user = Tavrin::Network::Auth::Authenticator::User();
    MatchResultData data;
    if (Initialize(user && user->UserId ? *user->UserId : std::string(), data.FromMatchRoot(match))) {
        OnMatchResultShown.Raise();
    }
}

bool MatchResultDialog::Initialize(const std::string& currentUserId, const MatchResultData& data) {
    myLocalUserId = currentUserId;
    const GameSockets::Player* me = nullptr;
    const GameSockets::Player* opponent = nullptr;
    // A player whose id differs from the local one counts as the opponent; among several, the last
    // in the list is taken. The pointers refer into data.players and hold only as long as data
    // does.
    for (const auto& p : data.players) {
        (p.id == myLocalUserId ? me : opponent) = &p;
    }
    if (!me || !opponent) {
        engine::Log::Error("[MatchResultDialog] Could not find players in match data — closing dialog.");
        Close();
        return false;
    }
    // The winner is a player index, not an id. Winner 1 with local index 1 is a win; winner 1 with
    // index 0 is a loss, and so is a match with no winner set.
    const bool isWinner = data.winner && *data.winner == me->index;
    if (view) {
        // The prize goes first because it sets the coin effect's rate, and SetResultState then
        // starts that effect on a win. The fraction is dropped, so 950.75 shows as 950, and a
        // loser's 0 hides the prize.
        view->SetPrize(isWinner ? static_cast<int>(std::trunc(data.amount)) : 0);
        view->SetResultState(isWinner);
        const MatchXpBreakdown breakdown = MatchXpBreakdown::FromMatchResult(&data, myLocalUserId);
        view->PlayXpBreakdownAnimation(&breakdown);
        view->PlayTaskRewardsAnimation(&breakdown);
        if (view->claimMissionsButton) {
            view->claimMissionsButton->onClick.AddListener([this] { OnClaimMissionsClicked(); });
        }
        // A player without a profile gets a default one, so the setters can be called either way.
        auto info = [](const GameSockets::Player& p, auto set) {
            const GameSockets::Profile profile = p.profile.value_or(GameSockets::Profile{});
            set(profile.name, profile.isVip, p.id, profile.avatar, profile.frame, profile.level);
        };
        MatchResultView* v = view.Get();
        // The raw pointer is enough here, as info calls the lambda at once and does not keep it.
        info(*me, [v](auto&&... a) { v->SetMyPlayerInfo(a...); });
        info(*opponent, [v](auto&&... a) { v->SetOpponentInfo(a...); });
    }
    // Reached without a view too, so true means that both players were found, not that something
    // was drawn.
    return true;
}

void MatchResultDialog::OnClaimMissionsClicked() {
    Zolt::UI::Controller::UIController::ShowDialogAsync("Missions", Zolt::UI::Controller::UIShowType::STACK);
}

void MatchResultDialog::SkipXpAnimation() {
    if (view) {
        view->SkipXpBreakdownAnimation();
    }
}

void RegisterMatchResultPage() {
    // The static's initializer runs once per process, so later calls do not register the types
    // again.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        foundation::RegisterWidgetComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            // The strings are the names templates use, so renaming one here without changing the
            // templates breaks the link.
            auto b = r.Register<MatchResultDialog>("MatchResultDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &MatchResultDialog::view)
                .Method("SkipXpAnimation", &MatchResultDialog::SkipXpAnimation)
                .Method("Close", &MatchResultDialog::Close);
        }
        r.Register<MatchResultView>("MatchResultView")
            .Field("prizeAmountText", &MatchResultView::prizeAmountText)
            .Field("prizeContainer", &MatchResultView::prizeContainer)
            .Field("youWinTitle", &MatchResultView::youWinTitle)
            .Field("youLostTitle", &MatchResultView::youLostTitle)
            .Field("backgroundImage", &MatchResultView::backgroundImage)
            .Field("myNameText", &MatchResultView::myNameText)
            .Field("myAvatarImage", &MatchResultView::myAvatarImage)
            .Field("myVipBadge", &MatchResultView::myVipBadge)
            .Field("myAvatarButton", &MatchResultView::myAvatarButton)
            .Field("opponentNameText", &MatchResultView::opponentNameText)
            .Field("opponentAvatarImage", &MatchResultView::opponentAvatarImage)
            .Field("opponentVipBadge", &MatchResultView::opponentVipBadge)
            .Field("opponentAvatarButton", &MatchResultView::opponentAvatarButton)
            .Field("coinParticle", &MatchResultView::coinParticle)
            .Field("confetti", &MatchResultView::confetti)
            .Field("xpBreakdownContainer", &MatchResultView::xpBreakdownContainer)
            .Field("xpRowsContainer", &MatchResultView::xpRowsContainer)
            .Field("xpRowPrefab", &MatchResultView::xpRowPrefab)
            .Field("xpAnimator", &MatchResultView::xpAnimator)
            .Field("taskRewardsContainer", &MatchResultView::taskRewardsContainer)
            .Field("taskRowsContainer", &MatchResultView::taskRowsContainer)
            .Field("claimMissionsButton", &MatchResultView::claimMissionsButton);
        r.Register<MatchResultXpRowView>("MatchResultXpRowView")
            .Field("rowText", &MatchResultXpRowView::rowText)
            .Field("amountColor", &MatchResultXpRowView::amountColor)
            .Field("failedAmountColor", &MatchResultXpRowView::failedAmountColor)
            .Field("taskAmountColor", &MatchResultXpRowView::taskAmountColor)
            .Field("showCheckmark", &MatchResultXpRowView::showCheckmark);
        r.Register<MatchResultXpAnimator>("MatchResultXpAnimator")
            .Field("totalRevealAudioSource", &MatchResultXpAnimator::totalRevealAudioSource);
        return true;
    }();
    (void)once;
}

} // namespace Morvix::UI::MatchResult

// The shown event is static, so its handlers outlast the page; registering the reset lets them be
// cleared between tests.
const bool resetAfterEachTest =
    base::StaticResets::Add("MatchResultDialog", &Morvix::UI::MatchResult::MatchResultDialog::ResetEvents);
