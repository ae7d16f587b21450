/*
 * Shows coin, cash, badge and level rewards, and supplies the amount, currency and placeholder
 * helpers that the other reward previews share. A Show method writes its texts immediately from
 * fallback chains, then starts picture loads that run on their own. These loads hold their own
 * copies of the image reference and key, and test the image again after the wait, so a preview may
 * be replaced while they run. A picture that fails to load gets a random colour, except the
 * currency picture, which is left alone.
 */
#include "economy/skyrewards/RewardPreviewViews.h"

#include "engine/core/Log.h"
#include "foundation/assets/AssetLoader.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace economy {

namespace {

// Texts composed here.
constexpr const char* kBadgeLineStart = "دریافت ";
constexpr const char* kBadgeLineEnd = " از صفحه <color=green>افتخارات</color>";
constexpr const char* kCoinWord = "سکه";
constexpr const char* kCashWord = "اسکناس";

void Set(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

// Returns a reference to one of its arguments. A literal passed in becomes a temporary that dies
// at the end of the full expression, so callers either copy the result or use it within the same
// call. When a and b are empty, c comes back even if it is empty too.
const std::string& FirstOf(const std::string& a, const std::string& b, const std::string& c) {
    return !a.empty() ? a : !b.empty() ? b : c;
}

engine::Color Placeholder() { return PreviewPlaceholderColour(); }

// Loads the sprite onto the image when it still exists; `missing` runs when nothing came back.
engine::Task<void> LoadOnto(engine::Ref<engine::Image> image, std::string key, std::string category,
                            std::string missingWarning) {
    // The parameters are taken by value because the coroutine can outlive the caller's variables;
    // references would dangle after the wait.
    auto load = AssetLoader::LoadIconAsync(key, category);
    auto sprite = co_await load;
    if (!image) {
        co_return; // the preview went meanwhile
    }
    if (sprite) {
        image->sprite = sprite;
        image->color = engine::Color::White();
        image->SetNativeSize();
    } else {
        // An empty warning text means a missing sprite is not logged, as the level view chooses.
        if (!missingWarning.empty()) {
            engine::Log::Warning(missingWarning + key);
        }
        // Just the colour changes; the image keeps its former sprite and size.
        image->color = Placeholder();
    }
}

void ShowCurrency(const engine::Ref<engine::Image>& image, const RewardPreviewData& d) {
    ShowPreviewCurrency(image, d);
}

} // namespace

// A missing picture shows in a random opaque colour, visible without breaking the page.
engine::Color PreviewPlaceholderColour() {
    // Seeded once, on the first call, then shared by all later calls, so successive placeholders
    // differ. The three draws are hue, saturation and value, each from 0 up to 1.
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_real_distribution<float> u(0.f, 1.f);
    return engine::Color::HSVToRGB(u(rng), u(rng), u(rng));
}

void ShowPreviewCurrency(const engine::Ref<engine::Image>& image, const RewardPreviewData& d) {
    if (!image) {
        return;
    }
    // A sprite handed in wins and is drawn at once, without a load, even if a currency key is set
    // as well.
    if (d.currencyIcon) {
        image->sprite = d.currencyIcon;
        image->color = engine::Color::White();
        image->SetNativeSize();
    } else if (!d.currencyKey.empty()) {
        // The lambda captures nothing and receives its data as parameters, which are copied into
        // the coroutine. Captures would live in the closure, a temporary destroyed at the end of
        // this statement while the load may still be running.
        [](engine::Ref<engine::Image> img, std::string key) -> engine::Task<void> {
            auto load = AssetLoader::LoadIconAsync(key, "");
            auto sprite = co_await load;
            // A missing currency sprite leaves the template's picture, with neither a placeholder
            // colour nor a warning.
            if (img && sprite) {
                img->sprite = sprite;
                img->color = engine::Color::White();
                img->SetNativeSize();
            }
        }(image, d.currencyKey)
                                                       .Forget();
    }
}

namespace {

// The match is exact and case-sensitive: "COIN" has a word, while "coin" or an unknown key yields
// an empty string.
std::string CurrencyWord(const std::string& currencyKey) {
    return currencyKey == "COIN" ? kCoinWord : currencyKey == "CASH" ? kCashWord : "";
}

} // namespace

// A rewardText is shown unchanged whatever the amount. Without one, 250 gives "250", and 0 or a
// negative amount gives an empty line.
std::string PreviewAmountLine(const RewardPreviewData& d) {
    if (!d.rewardText.empty()) {
        return d.rewardText;
    }
    return d.rewardAmount > 0 ? std::to_string(d.rewardAmount) : std::string();
}

std::string BadgeRewardLine(const RewardPreviewData& d) {
    const std::string word = CurrencyWord(d.currencyKey);
    std::string middle;
    // Both parts are required: 100 with "COIN" gives a yellow "+100" and the coin word, while 100
    // with an unknown currency falls back to the subtitle.
    if (d.rewardAmount > 0 && !word.empty()) {
        middle = "<color=yellow>+" + std::to_string(d.rewardAmount) + "</color> " + word;
    } else {
        middle = d.subtitle; // no reward: the tier alone, without a currency word
    }
    return kBadgeLineStart + middle + kBadgeLineEnd;
}

void RewardPreviewCoinView::Show(const RewardPreviewData& d) {
    data = d;
    Set(rewardAmountText, PreviewAmountLine(d));
}

void RewardPreviewBadgeView::Show(const RewardPreviewData& d) {
    Set(previewTitle, d.title.empty() ? std::string("Achievement") : d.title);
    Set(previewTierText, d.subtitle);
    Set(rewardDescriptionText, !d.description.empty() ? d.description
                               : d.title.empty()      ? std::string("Achievement Unlocked")
                                                      : d.title);
    Set(rewardAmountText, BadgeRewardLine(d));
    // Called without a test of the currency key, so a handed-in icon shows even when the key is
    // empty.
    ShowCurrency(rewardCurrencyImage, d);
    // The keys are tried in order: with badgeTierKey empty and spriteKey "badges_tier3", the
    // latter is loaded; with both empty, the default tier badge is.
    const std::string tier = FirstOf(d.badgeTierKey, d.spriteKey, "badges_tier1");
    const std::string icon = FirstOf(d.badgeIconKey, d.title, "badges_texts_default");
    if (achievementTierImage) {
        LoadOnto(achievementTierImage, tier, "BADGE_ICONS", "[RewardPreviewBadgeView] Tier badge sprite not found: ")
            .Forget();
    }
    if (achievementIconImage) {
        std::string lower = icon;
        // The cast to unsigned char matters for titles with non-ASCII bytes: where char is signed
        // these are negative, and std::tolower is undefined for such values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The warning names the key as given; the atlas holds lower-case names.
        [](engine::Ref<engine::Image> image, std::string lowerKey, std::string key) -> engine::Task<void> {
            auto load = AssetLoader::LoadIconAsync(lowerKey, "BADGE_ICONS");
            auto sprite = co_await load;
            if (!image) {
                co_return;
            }
            if (sprite) {
                image->sprite = sprite;
                image->color = engine::Color::White();
                image->SetNativeSize();
            } else {
                engine::Log::Warning("[RewardPreviewBadgeView] Badge icon sprite not found: " + key);
                image->color = Placeholder();
            }
        }(achievementIconImage, lower, icon)
                                                    .Forget();
    }
}

// Covers the image and text references of the view; one added to the class needs its own line
// here.
void RewardPreviewBadgeView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(achievementTierImage);
    map.Remap(achievementIconImage);
    map.Remap(previewTitle);
    map.Remap(previewTierText);
    map.Remap(rewardDescriptionText);
    map.Remap(rewardAmountText);
    map.Remap(rewardCurrencyImage);
}

void RewardPreviewLevelView::Show(const RewardPreviewData& d) {
    Set(previewTitle, d.title.empty() ? std::string("Level Up") : d.title);
    Set(previewLevelText, d.subtitle);
    Set(rewardDescriptionText, FirstOf(d.description, d.title, "Level Up"));
    // The numeric rewardAmount is not used for this line: without a rewardText the level's
    // subtitle is repeated, and with neither the text is cleared.
    Set(rewardAmountText, FirstOf(d.rewardText, d.subtitle, ""));
    ShowCurrency(rewardCurrencyImage, d);
    if (previewImage) {
        // The icon is the same for all levels, so the reward's own sprite keys play no part.
        LoadOnto(previewImage, LevelUpIconName, "LEVELUP_ICONS", "").Forget();
    }
}

void RewardPreviewLevelView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(previewImage);
    map.Remap(previewTitle);
    map.Remap(previewLevelText);
    map.Remap(rewardDescriptionText);
    map.Remap(rewardAmountText);
    map.Remap(rewardCurrencyImage);
}

} // namespace economy
