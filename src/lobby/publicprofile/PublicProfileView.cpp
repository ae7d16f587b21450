/*
 * Writes the model's values onto the page's widgets, skipping those that are not set. Texts are
 * formatted here, while pictures go from an item key to a pack address, then to an atlas and the
 * sprite in it. The setters keep no state of their own, so they can run in any order and be
 * repeated for a new profile.
 */
#include "lobby/publicprofile/PublicProfileView.h"

#include "base/Format.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"
#include "lobby/profile/ProfileView.h"
#include "lobby/publicprofile/PublicProfileData.h"

#include <algorithm>
#include <cmath>

namespace lobby {

namespace {

constexpr const char* IdLine = "User ID : ";
constexpr const char* NoValue = "-";

void Put(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

// Returns null both when the key resolved to no address and when the atlas did not load; the
// callers decide what a missing sprite means.
engine::SpritePtr FromAtlas(const std::optional<std::string>& address, const std::string& key) {
    if (!address) {
        return nullptr;
    }
    auto atlas = AssetLoader::LoadAsset<engine::SpriteAtlas>(*address);
    return atlas ? atlas->GetSprite(key) : nullptr;
}

// Shows the sprite opaque at its own size; no sprite leaves the image as it was.
void ShowAtNativeSize(const engine::Ref<engine::Image>& image, const engine::SpritePtr& sprite) {
    if (!image || !sprite) {
        return;
    }
    image->sprite = sprite;
    image->color = engine::Color::White();
    image->SetEnabled(true);
    // Comes after the sprite assignment, since the native size is that of the sprite now shown.
    image->SetNativeSize();
}

} // namespace

void PublicProfileView::SetIdentity(const PublicProfileData& data) {
    if (playerNameText) {
        // Set without notifying, so listeners for changes of the input field do not take the
        // profile's name for typing.
        playerNameText->SetTextWithoutNotify(data.playerName);
    }
    Put(playerIdText, IdLine + data.playerId);
    Put(levelText, std::to_string(data.level));
    if (vipBadge) {
        vipBadge->SetActive(data.isVIP);
    }
}

void PublicProfileView::SetEquippables(const PublicProfileData& data) {
    SetAvatar(data.avatarKey);
    SetFrame(data.frameKey);
    SetCue(data.cueKey);
}

// Taken by value because an empty key is replaced by the default one. The default covers only that
// case: a key whose sprite is not found assigns null to the image.
void PublicProfileView::SetAvatar(std::string key) {
    if (!avatarImage) {
        return;
    }
    avatarImage->SetEnabled(true);
    if (key.empty()) {
        key = DefaultAvatar;
    }
    avatarImage->sprite = FromAtlas(PackAddressResolver::GetAvatarPackAddress(key), key);
}

// An empty key leaves the picture from the template in place.
void PublicProfileView::SetFrame(const std::string& key) {
    if (!key.empty()) {
        ShowAtNativeSize(frameImage, FromAtlas(PackAddressResolver::GetFramePackAddress(key), key));
    }
}

void PublicProfileView::SetCue(const std::string& key) {
    if (!key.empty()) {
        // Cues share one fixed pack, whereas avatar and frame addresses are resolved from the key.
        ShowAtNativeSize(cueImage, FromAtlas(std::string(PackAddressResolver::CuePack), key));
    }
}

void PublicProfileView::SetStats(const PublicProfileData& data) {
    // With no games played all four values show a dash, the streak included, rather than zeros
    // that would read like results.
    if (data.gamesPlayed <= 0) {
        for (const auto* text : {&winRateValue, &gamesPlayedValue, &winsValue, &streaksValue}) {
            Put(*text, NoValue);
        }
        return;
    }
    // To nearest, ties to even (the default rounding mode).
    Put(winRateValue, base::Format("{0}%", std::nearbyint(data.winRate)));
    Put(gamesPlayedValue, std::to_string(data.gamesPlayed));
    Put(winsValue, std::to_string(data.wins));
    Put(streaksValue, std::to_string(data.streaks));
}

void PublicProfileView::SetSkill(engine::Slider* slider, float value) {
    if (!slider) {
        return;
    }
    // The range is set before the value, so the value is applied against 0 to 1 and not against
    // the template's limits.
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetValue(std::clamp(value, 0.f, 1.f));
}

void PublicProfileView::SetSkills(const PublicProfileData& data) {
    // Stands in when the profile came without stats, so the sliders get a default profile's levels
    // instead of keeping those of an earlier player.
    const GameSockets::PoolSkillProfile none;
    const GameSockets::PoolSkillProfile& s = data.skills ? *data.skills : none;
    SetSkill(skillAimingSlider.Get(), s.skillAiming);
    SetSkill(skillPowerSlider.Get(), s.skillPower);
    SetSkill(skillSpinSlider.Get(), s.skillSpin);
    SetSkill(skillPatternPlaySlider.Get(), s.skillPatternPlay);
    SetSkill(skillSafetyPlaySlider.Get(), s.skillSafetyPlay);
}

void PublicProfileView::SetCollection(const PublicProfileData& data) {
    // The text is rounded to one decimal, so 33.333 reads 33.3, while the slider below takes the
    // unrounded percentage on a scale of 0 to 100.
    Put(collectionInfoText, ProfileView::CollectionText(base::Format("{0:F1}", data.collectionProgress),
                                                        data.totalSkins, data.unlockedSkins));
    if (collectionSlider) {
        collectionSlider->SetMinValue(0);
        collectionSlider->SetMaxValue(100);
        collectionSlider->SetValue(data.collectionProgress);
    }
}

} // namespace lobby
