#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace lobby {

class ProfileData;

// The own-profile page's widgets, set in its template, and how the model is shown on them.
class ProfileView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::GameObject> addMobileButton;
    engine::Ref<engine::GameObject> signoutButton;
    engine::Ref<engine::InputField> playerNameInput; // shows the name; its label takes no markup
    engine::Ref<engine::Text> playerIdText;
    engine::Ref<engine::Button> editNameButton;
    engine::Ref<engine::Text> editNamePriceLabel;
    engine::Ref<engine::GameObject> vipBadge;
    engine::Ref<engine::Text> userStatusText;
    engine::Ref<engine::Text> winRateValue;
    engine::Ref<engine::Text> gamesPlayedValue;
    engine::Ref<engine::Text> winstreakValue;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> xpText;
    engine::Ref<engine::Slider> xpSlider;
    engine::Ref<engine::Text> collectionInfoText;
    engine::Ref<engine::Slider> collectionSlider;
    engine::Ref<engine::Text> behaviorText;
    engine::Ref<engine::Image> behaviorIcon;

    void SetIdentity(const ProfileData& data);
    void SetStats(const ProfileData& data);
    void SetXP(const ProfileData& data);
    void SetCollection(const ProfileData& data);
    void SetBehavior(const ProfileData& data);
    void SetEditNamePrice(int price, bool isFree);

    // The collection line: "{0}%  کل آیتم ها - {1} / {2}" and its bold caption, digits ordered for right-to-left.
    static std::string CollectionText(const std::string& percent, int totalSkins, int unlockedSkins);
};

} // namespace lobby
