#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/errors/PageTargets.h"
#include "foundation/ui/UserInterface.h"
#include "net/api/PublicProfileFetcher.h"

#include <memory>
#include <string>

namespace lobby {

class PublicProfileData;
class PublicProfileView;

// The page "PublicProfile": another player's profile, fetched once the page has started and its player is set,
// with a button to report the player.
class PublicProfileDialog : public Zolt::UI::Controller::UserInterface, public Sorvel::UI::IPublicProfileTarget {
public:
    engine::Ref<PublicProfileView> view;
    std::shared_ptr<PublicProfileData> data;

    PublicProfileDialog();
    ~PublicProfileDialog() override;

    void Configure(std::string userId) override { _targetUserId = std::move(userId); }
    const std::string& TargetUserId() const { return _targetUserId; }

    void BindEvents();
    void UnbindEvents();
    void OnPublicProfileReceived(const Tavrin::Network::Api::PublicUserProfile& profile);
    void OnPublicProfileFailed(Kavo::Api::ResponseStatus status, const std::string& message);
    void BindData();
    void OnReportClicked();
    // The match a report is about: the last started match, else the last finished one, else none.
    static std::string ReportMatchId();

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task<void> StartRoutine();

    std::string _targetUserId;
    std::unique_ptr<Tavrin::Network::Api::PublicProfileFetcher> _fetcher;
    engine::CancellationTokenSource lifetime_;
    engine::HandlerId close_ = 0, report_ = 0;
};

// Opens another player's profile over the current page (the avatar buttons call it).
void OpenPublicProfile(const std::string& userId);

// Makes the page and its view known to templates (once).
void RegisterPublicProfilePage();

} // namespace lobby
