#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/matchresult/MatchResultData.h"

#include <string>

namespace Morvix::UI::MatchResult {

class MatchResultView;

// The page "MatchResult": who won, the prize, both players and the XP breakdown of the socket's last finished
// match. A page that cannot show a result closes at once.
class MatchResultDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<MatchResultView> view;
    std::string myLocalUserId;

    // The page is on screen with a result (the offer engine's post-match offers follow it).
    static inline engine::Event<> OnMatchResultShown;

    // False when the local player or the opponent is not in the match: the page closes.
    bool Initialize(const std::string& currentUserId, const MatchResultData& matchData);
    void OnClaimMissionsClicked();
    void SkipXpAnimation();

    static void ResetEvents() { OnMatchResultShown.Clear(); }

protected:
    void Start() override;
};

// Makes the page, its view, rows and animator known to templates (once).
void RegisterMatchResultPage();

} // namespace Morvix::UI::MatchResult
