/*
 * Shows the profile model on the page's widgets. Each setter copies one group of values to its
 * widgets and keeps nothing, so the setters can be called again in any order whenever the model
 * changes. A widget the template leaves unset is skipped rather than treated as an error. Where a
 * value has nothing to show, its widget is hidden or gets a plainer text.
 */
#include "lobby/profile/ProfileView.h"

#include "base/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/util/StringExtensions.h"
#include "lobby/profile/ProfileData.h"

#include <algorithm>

namespace lobby {

namespace {

constexpr const char* IdLine = "User ID : ";
constexpr const char* Free = "رایگان";
constexpr const char* CollectionLine = "{0}%  کل آیتم ها - {1} / {2}<size=2.1em><b> :اسکین های باز شده</b></size> ";

void Put(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->SetActive(on);
    }
}

} // namespace

std::string ProfileView::CollectionText(const std::string& percent, int totalSkins, int unlockedSkins) {
    // The total comes before the unlocked count: "20", 40 and 8 fill the line as 20%, then 40 / 8.
    // The digits are reordered only after the whole line is put together.
    return foundation::StringExtensions::ReverseNumberWithSeparator(
        base::Format(CollectionLine, percent, totalSkins, unlockedSkins));
}

void ProfileView::SetIdentity(const ProfileData& data) {
    if (playerNameInput) {
        // Set without notifying, so filling the field isn't taken for the player typing.
        playerNameInput->SetTextWithoutNotify(data.playerName);
    }
    Put(playerIdText, IdLine + data.playerId);
    Show(vipBadge, data.isVIP);
    Put(userStatusText, data.loginStatus);
    // Exactly one of these two is asked to show: a guest can add a mobile, others can sign out.
    Show(addMobileButton, data.isGuest);
    Show(signoutButton, !data.isGuest);
}

void ProfileView::SetStats(const ProfileData& data) {
    Put(winRateValue, base::Format("{0}%", data.winRate));
    Put(gamesPlayedValue, std::to_string(data.gamesPlayed));
    Put(winstreakValue, std::to_string(data.winstreak));
}

void ProfileView::SetXP(const ProfileData& data) {
    Put(levelText, std::to_string(data.level));
    Put(xpText,
        data.maxXP <= 0 ? std::to_string(data.currentXP) : base::Format("{0} / {1}", data.currentXP, data.maxXP));
    if (!xpSlider) {
        return;
    }
    xpSlider->GetGameObject()->SetActive(data.maxXP > 0);
    // The guard also serves std::clamp, whose lower bound must not exceed the upper one. With
    // maxXP 1200, a currentXP of 1300 is drawn as 1200.
    if (data.maxXP > 0) {
        xpSlider->SetMaxValue(static_cast<float>(data.maxXP));
        xpSlider->SetMinValue(static_cast<float>(data.minXP));
        xpSlider->SetValue(static_cast<float>(std::clamp(data.currentXP, 0, data.maxXP)));
    }
}

void ProfileView::SetCollection(const ProfileData& data) {
    Put(collectionInfoText,
        CollectionText(base::Format("{0}", data.collectionProgress), data.totalSkins, data.unlockedSkins));
    if (collectionSlider) {
        collectionSlider->SetMinValue(0);
        collectionSlider->SetMaxValue(100);
        collectionSlider->SetValue(data.collectionProgress);
    }
}

void ProfileView::SetBehavior(const ProfileData& data) {
    Put(behaviorText, data.behaviorMessage);
}

void ProfileView::SetEditNamePrice(int price, bool isFree) {
    Put(editNamePriceLabel, isFree || price <= 0
                                ? std::string(Free)
                                : foundation::StringExtensions::ReverseNumberWithSeparator(base::ToText(price, "N0")));
}

} // namespace lobby
