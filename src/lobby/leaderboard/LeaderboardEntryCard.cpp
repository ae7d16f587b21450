/*
 * Fills the parts that list rows and podium slots have in common. Texts and the VIP mark are set
 * at once, while avatar and frame are loaded by two separate tasks and stay hidden until their
 * sprite arrives. Cards are reused, so each bind takes a new generation number, and a picture is
 * shown only if its number is still the current one.
 */
#include "lobby/leaderboard/LeaderboardEntryCard.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/util/StringExtensions.h"
#include "lobby/leaderboard/LeaderboardView.h"

namespace lobby {

std::string LeaderboardEntryCard::NameLabel(const std::string& name) {
    // "Ali" becomes "<size=2em>Ali". The size tag stays outside the escaping, so it works as
    // markup while tags within a name do not.
    return "<size=2em>" + foundation::StringExtensions::EscapeRichText(name);
}

void LeaderboardEntryCard::BindCommon(const Entry& entry, LeaderboardView* view) {
    // Bound twice, a card has loads numbered 1 and 2; when the first one ends, generation_ is 2
    // and its picture is dropped.
    const std::uint64_t generation = ++generation_;
    if (engine::Text* t = nameText.Get()) {
        t->SetText(NameLabel(entry.name));
    }
    if (engine::Text* t = levelText.Get()) {
        t->SetText(std::to_string(entry.level));
    }
    if (engine::Text* t = xpText.Get()) {
        t->SetText(std::to_string(entry.xp));
    }
    if (engine::GameObject* vip = isVIPObject.Get()) {
        // Set both ways, since a reused card may still show the mark of its earlier entry.
        vip->SetActive(entry.isVip);
    }
    LoadAvatar(entry.avatar, engine::Ref<LeaderboardView>(view), generation).Forget();
    LoadFrame(entry.frame, engine::Ref<LeaderboardView>(view), generation).Forget();
}

engine::Task<void> LeaderboardEntryCard::LoadAvatar(std::string key, engine::Ref<LeaderboardView> view,
                                                    std::uint64_t generation) {
    if (engine::Image* image = avatarImage.Get()) {
        // A reused card shows no picture of its earlier entry, nor a blank square while it waits.
        image->sprite = nullptr;
        image->GetGameObject()->SetActive(false);
    }
    if (!view) {
        co_return;
    }
    // Taken before the wait, so that the card's own end can be noticed after it.
    engine::Ref<LeaderboardEntryCard> self(this);
    std::shared_ptr<engine::Sprite> sprite = co_await view->LoadAvatarSpriteAsync(key);
    // The card is checked first, because reading generation_ needs a living card. Without a sprite
    // the image stays hidden.
    if (!self || generation != generation_ || !sprite) {
        co_return;
    }
    if (engine::Image* image = avatarImage.Get()) {
        image->sprite = sprite;
        image->GetGameObject()->SetActive(true);
    }
}

engine::Task<void> LeaderboardEntryCard::LoadFrame(std::string key, engine::Ref<LeaderboardView> view,
                                                   std::uint64_t generation) {
    if (engine::Image* image = frameImage.Get()) {
        // Hiding is enough here: the old sprite is replaced before the frame is shown again.
        image->GetGameObject()->SetActive(false);
    }
    if (!view) {
        co_return;
    }
    engine::Ref<LeaderboardEntryCard> self(this);
    std::shared_ptr<engine::Sprite> sprite = co_await view->LoadFrameSpriteAsync(key);
    if (!self || generation != generation_ || !sprite) {
        co_return;
    }
    if (engine::Image* image = frameImage.Get()) {
        image->sprite = sprite;
        image->GetGameObject()->SetActive(true);
    }
}

} // namespace lobby
