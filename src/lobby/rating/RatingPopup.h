/*
 * Declares the star rating popup and the three outcomes it can end with. A caller hands over its
 * two callbacks through Configure; star clicks, submit and decline have separate handlers, and the
 * chosen number of stars is held in one field.
 */
#pragma once

#include "engine/ui/Selectable.h"
#include "foundation/dialogs/UIWithResult.h"

#include <functional>
#include <vector>

namespace lobby {

enum class RatingPopupResult { Rated = 0, Declined = 1, Close = 2 };

// Page "RatingPopup": one to five stars, submit or decline.
class RatingPopup final : public Zolt::UI::Controller::Example::UIWithResult<RatingPopupResult> {
public:
    using Result = RatingPopupResult;
    static constexpr const char* PageName = "RatingPopup";

    std::vector<engine::Ref<engine::Button>> starButtons; // position i gives i + 1 stars
    std::vector<engine::Ref<engine::GameObject>> starFills;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Button> declineButton;
    float starPunchScale = 0.2f;
    float starPunchDuration = 0.3f;
    int starPunchVibrato = 8;

    // Close goes to the base as the starting result, so it stays distinct from the two explicit
    // answers, Rated and Declined.
    RatingPopup() : UIWithResult<Result>(Result::Close) {}
    void SetResultData(Result data) override { resultData = data; }

    void Configure(std::function<void(int)> onRatingSubmitted, std::function<void()> onDeclined);
    void SetStarHighlight(int count);
    void OnStarClicked(int starValue);
    void OnSubmitClicked();
    void OnDeclineClicked();
    int SelectedRating() const { return _selectedRating; }

protected:
    // Binds the coordinator and records the prompt.
    void Start() override;

private:
    // 0 lies below the lowest star value, 1, so it can stand for no star chosen.
    int _selectedRating = 0;
    std::function<void(int)> _onRatingSubmitted;
    std::function<void()> _onDeclined;
};

void RegisterRatingPages();

} // namespace lobby
