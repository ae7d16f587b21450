/*
 * Holds the references to the page's widgets and the setters that show a PublicProfileData on
 * them. RegisterPublicProfilePage exposes the references to templates by name, and
 * PublicProfileDialog listens to the two buttons and calls the setters once a profile has arrived.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace lobby {

// A forward declaration is enough, as the model is only passed by reference here.
class PublicProfileData;

// The public-profile page's widgets, set in its template, and how the model is shown on them.
class PublicProfileView : public engine::Behaviour {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> reportButton;
    engine::Ref<engine::InputField> playerNameText; // shows the name; its label takes no markup
    engine::Ref<engine::Text> playerIdText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::GameObject> vipBadge;
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Image> frameImage;
    engine::Ref<engine::Image> cueImage;
    engine::Ref<engine::Text> winRateValue;
    engine::Ref<engine::Text> gamesPlayedValue;
    engine::Ref<engine::Text> winsValue;
    engine::Ref<engine::Text> streaksValue;
    engine::Ref<engine::Slider> skillAimingSlider;
    engine::Ref<engine::Slider> skillPowerSlider;
    engine::Ref<engine::Slider> skillSpinSlider;
    engine::Ref<engine::Slider> skillPatternPlaySlider;
    engine::Ref<engine::Slider> skillSafetyPlaySlider;
    // Written by PublicProfileDialog::BindData, not by a setter of this class.
    engine::Ref<engine::Text> behaviorText;
    engine::Ref<engine::Image> behaviorIcon;
    engine::Ref<engine::Text> collectionInfoText;
    engine::Ref<engine::Slider> collectionSlider;

    // Used by SetAvatar for an empty key, both to find the pack and as the sprite's name in it.
    static constexpr const char* DefaultAvatar = "INVENTORY_AVATAR_001";

    void SetIdentity(const PublicProfileData& data);
    void SetEquippables(const PublicProfileData& data);
    void SetStats(const PublicProfileData& data);
    void SetSkills(const PublicProfileData& data);
    void SetCollection(const PublicProfileData& data);
    // Accepts a null slider and clamps the value to 0 to 1, so callers need no checks of their
    // own.
    static void SetSkill(engine::Slider* slider, float value);
    void SetAvatar(std::string key);
    void SetFrame(const std::string& key);
    void SetCue(const std::string& key);
};

} // namespace lobby
