/*
 * Keeps the categories a player has picked and, on submit, hands them to analytics with the star
 * rating given through Configure. Enabling the page clears the picks and binds the buttons, and
 * disabling it unbinds them. The rating is not part of that reset, so Configure may come before or
 * after enabling, as long as it precedes the submit.
 */
#pragma once

#include "engine/ui/Selectable.h"
#include "foundation/ui/UserInterface.h"

#include <set>
#include <string>
#include <vector>

namespace lobby {

// Page "RatingFeedback": after a low rating, what the player missed; the answers go to analytics only.
class RatingFeedbackDialog final : public Zolt::UI::Controller::UserInterface {
public:
    static constexpr const char* PageName = "RatingFeedback";

    // The id is also the key in _selectedIds, so ids must be unique: two categories sharing one
    // would be toggled together.
    struct FeedbackCategory {
        std::string id; // sent to analytics
        std::string label;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::GameObject> selectedVisual;
    };

    std::vector<FeedbackCategory> categories;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Button> closeButton;

    void Configure(int triggeringStarRating) { _triggeringStarRating = triggeringStarRating; }
    void ResetState();
    void ToggleCategory(const std::string& id);
    void OnSubmitClicked();
    void OnCloseClicked();
    int TriggeringStarRating() const { return _triggeringStarRating; }
    const std::set<std::string>& SelectedIds() const { return _selectedIds; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BindEvents();
    void UnbindEvents();

    // Stays 0 until Configure is called.
    int _triggeringStarRating = 0;
    std::set<std::string> _selectedIds;
};

} // namespace lobby
