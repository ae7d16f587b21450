/*
 * Implements the star-rating popup and the feedback page, and registers both for templates. In the
 * popup a star click stores the rating and enables submit; submit or decline then reports to
 * RatingPromptCoordinator through callbacks and closes the page. The feedback page gathers
 * category ids in a set and sends them to RatingAnalytics on submit. Both clear a button's
 * listeners before adding their own, so binding again never doubles a click.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/rating/RatingFeedbackDialog.h"
#include "lobby/rating/RatingPopup.h"
#include "lobby/rating/RatingPromptCoordinator.h"
#include "lobby/rating/RatingAnalytics.h"

namespace engine {
// A feedback category in a template: {"id", "label", "button", "selectedVisual"}.
template <> struct TemplateValue<lobby::RatingFeedbackDialog::FeedbackCategory> {
    static bool Read(const nlohmann::json& j, lobby::RatingFeedbackDialog::FeedbackCategory& out,
                     TemplateContext& ctx) {
        if (!j.is_object()) {
            return ctx.Fail("a feedback category is an object");
        }
        // An absent member is no error and leaves the field as it was; a present one that can't be
        // read fails the whole category. std::decay_t strips the reference so that the reader for
        // the field's own type is chosen.
        const auto member = [&](const char* name, auto& field) {
            auto it = j.find(name);
            return it == j.end() || TemplateValue<std::decay_t<decltype(field)>>::Read(*it, field, ctx);
        };
        return member("id", out.id) && member("label", out.label) && member("button", out.button) &&
               member("selectedVisual", out.selectedVisual);
    }
};
} // namespace engine

namespace lobby {

void RatingPopup::Start() {
    UIWithResult::Start();
    // The callbacks are connected before the coordinator hears that the popup is open.
    Configure(&RatingPromptCoordinator::OnRatingSubmitted, &RatingPromptCoordinator::OnDeclined);
    RatingPromptCoordinator::OnPopupOpened();
}

// Also works as a reset: a repeated call drops the chosen rating, puts the stars out and locks
// submit until a star is clicked.
void RatingPopup::Configure(std::function<void(int)> onRatingSubmitted, std::function<void()> onDeclined) {
    _onRatingSubmitted = std::move(onRatingSubmitted);
    _onDeclined = std::move(onDeclined);
    _selectedRating = 0;
    SetStarHighlight(0);
    if (submitButton) {
        submitButton->SetInteractable(false);
    }
    for (size_t i = 0; i < starButtons.size(); ++i) {
        if (engine::Button* b = starButtons[i].Get()) {
            // Removes every listener on the button, including ones added elsewhere.
            b->onClick.RemoveAllListeners();
            // Index 0 is the one-star button. The number is captured by value, because i has moved
            // on by the time of a click.
            const int stars = static_cast<int>(i) + 1;
            b->onClick.AddListener([this, stars] { OnStarClicked(stars); });
        }
    }
    if (submitButton) {
        submitButton->onClick.RemoveAllListeners();
        submitButton->onClick.AddListener([this] { OnSubmitClicked(); });
    }
    if (declineButton) {
        declineButton->onClick.RemoveAllListeners();
        declineButton->onClick.AddListener([this] { OnDeclineClicked(); });
    }
}

// A count of 3 lights the fills at 0, 1 and 2 and turns the rest off; 0 turns them all off.
void RatingPopup::SetStarHighlight(int count) {
    for (size_t i = 0; i < starFills.size(); ++i) {
        if (starFills[i]) {
            starFills[i]->SetActive(static_cast<int>(i) < count);
        }
    }
}

void RatingPopup::OnStarClicked(int starValue) {
    _selectedRating = starValue;
    SetStarHighlight(starValue);
    // Back from stars to index: 4 stars punch the button at 3. A value with no matching button
    // skips the animation but is still stored.
    const int at = starValue - 1;
    if (at >= 0 && at < static_cast<int>(starButtons.size()) && starButtons[at]) {
        engine::Transform* t = starButtons[at]->GetTransform();
        engine::Tweens::PunchScale(t, engine::Vector3(starPunchScale, starPunchScale, starPunchScale),
                                   starPunchDuration, starPunchVibrato, 1.0f)
            ->SetTarget(t);
    }
    if (submitButton) {
        submitButton->SetInteractable(true);
    }
}

void RatingPopup::OnSubmitClicked() {
    // 0 stands for no star chosen yet. The disabled button normally prevents this case, and here
    // the popup just stays open.
    if (_selectedRating == 0) {
        return;
    }
    // The result is stored and the callback run before Close, so the outcome is already recorded
    // when the page goes away.
    SetResultData(Result::Rated);
    if (_onRatingSubmitted) {
        _onRatingSubmitted(_selectedRating);
    }
    Close();
}

// Needs no rating, and a star picked earlier is not reported.
void RatingPopup::OnDeclineClicked() {
    SetResultData(Result::Declined);
    if (_onDeclined) {
        _onDeclined();
    }
    Close();
}

void RatingFeedbackDialog::OnEnable() {
    UserInterface::OnEnable();
    // A page that is shown again starts without the picks of its last use.
    ResetState();
    BindEvents();
}

void RatingFeedbackDialog::OnDisable() {
    UnbindEvents();
    UserInterface::OnDisable();
}

void RatingFeedbackDialog::ResetState() {
    _selectedIds.clear();
    for (FeedbackCategory& c : categories) {
        if (c.selectedVisual) {
            c.selectedVisual->SetActive(false);
        }
    }
}

void RatingFeedbackDialog::BindEvents() {
    for (FeedbackCategory& c : categories) {
        if (c.button) {
            c.button->onClick.RemoveAllListeners();
            // The handler keeps its own copy of the id, so it does not depend on the category
            // element staying in place in the vector.
            const std::string id = c.id;
            c.button->onClick.AddListener([this, id] { ToggleCategory(id); });
        }
    }
    if (submitButton) {
        submitButton->onClick.RemoveAllListeners();
        submitButton->onClick.AddListener([this] { OnSubmitClicked(); });
    }
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
        closeButton->onClick.AddListener([this] { OnCloseClicked(); });
    }
}

void RatingFeedbackDialog::UnbindEvents() {
    for (FeedbackCategory& c : categories) {
        if (c.button) {
            c.button->onClick.RemoveAllListeners();
        }
    }
    if (submitButton) {
        submitButton->onClick.RemoveAllListeners();
    }
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
    }
}

void RatingFeedbackDialog::ToggleCategory(const std::string& id) {
    // erase returns how many ids it removed: 1 means the category was on and is now off, 0 means
    // it was off and is inserted.
    if (!_selectedIds.erase(id)) {
        _selectedIds.insert(id);
    }
    // All buttons are repainted from the set, green when picked and white when not, so the colours
    // can't drift from the stored picks.
    for (FeedbackCategory& c : categories) {
        if (c.button && c.button->targetGraphic) {
            const bool on = _selectedIds.count(c.id) > 0;
            c.button->targetGraphic->color = on ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1};
        }
    }
}

// Submitting with nothing picked is allowed and sends an empty category text along with the stars.
void RatingFeedbackDialog::OnSubmitClicked() {
    RatingAnalytics::FeedbackSubmitted(_triggeringStarRating, _selectedIds);
    engine::Log::Info("[RatingFeedback] Submitted — stars=" + std::to_string(_triggeringStarRating) +
                      ", categories=" + RatingAnalytics::Join(_selectedIds));
    Close();
}

// Closes without sending anything to analytics.
void RatingFeedbackDialog::OnCloseClicked() { Close(); }

void RegisterRatingPages() {
    static const bool once = [] {
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<RatingPopup>("RatingPopup");
            Zolt::UI::Controller::PageFields(b);
            // The punch settings are registered too, so the star animation can be tuned in a
            // template without a rebuild.
            b.Field("titleText", &RatingPopup::titleText)
                .Field("messageText", &RatingPopup::messageText)
                .Field("starButtons", &RatingPopup::starButtons)
                .Field("starFills", &RatingPopup::starFills)
                .Field("submitButton", &RatingPopup::submitButton)
                .Field("declineButton", &RatingPopup::declineButton)
                .Field("starPunchScale", &RatingPopup::starPunchScale)
                .Field("starPunchDuration", &RatingPopup::starPunchDuration)
                .Field("starPunchVibrato", &RatingPopup::starPunchVibrato);
        }
        {
            auto b = r.Register<RatingFeedbackDialog>("RatingFeedbackDialog");
            Zolt::UI::Controller::PageFields(b);
            // Reading this list uses the TemplateValue specialization near the top, which has to
            // be declared before the first use that would instantiate it.
            b.Field("categories", &RatingFeedbackDialog::categories)
                .Field("submitButton", &RatingFeedbackDialog::submitButton)
                .Field("closeButton", &RatingFeedbackDialog::closeButton);
        }
        return true;
    }();
    (void)once;
}

} // namespace lobby
