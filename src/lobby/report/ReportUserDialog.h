#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "foundation/errors/PageTargets.h"
#include "foundation/ui/UserInterface.h"
#include "net/api/ReportUserApi.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lobby {

class ReportUserData;
class ReportUserView;

// The page "ReportUser": reports another player for their name, their play or their voice chat, in one request.
class ReportUserDialog : public Zolt::UI::Controller::UserInterface, public Sorvel::UI::IReportUserTarget {
public:
    engine::Ref<ReportUserView> view;
    std::shared_ptr<ReportUserData> data;

    ReportUserDialog();
    ~ReportUserDialog() override;

    // The reported player and the match the report is about (empty: none).
    void Configure(std::string userId, std::string matchId) override;
    void OnSubmitClicked();
    void OnCloseClicked();
    void OnReportResponse(const Tavrin::Network::Api::Response<Tavrin::Network::Api::ReportUserData>* reply);

    // The reasons of the toggles that are on, in the order name, play, voice chat.
    std::vector<std::string> SelectedReasons() const;
    const std::string& TargetUserId() const { return _targetUserId; }
    const std::optional<std::string>& MatchId() const { return _matchId; }
    bool IsSubmitting() const { return _isSubmitting; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BindEvents();
    void UnbindEvents();

    std::string _targetUserId;
    std::optional<std::string> _matchId;
    bool _isSubmitting = false;
    engine::HandlerId submit_ = 0, close_ = 0;
};

// Makes the page and its view known to templates (once).
void RegisterReportUserPage();

} // namespace lobby
