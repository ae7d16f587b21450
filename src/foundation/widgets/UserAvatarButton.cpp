/*
 * Shows a player's avatar, frame, level, name and VIP badge, and opens a profile dialog on click.
 * IsMe decides the source: the local player's look is read from the local database and the
 * signed-in account and refreshed on their events, while another player's comes from the arguments
 * of Initialize. Subscriptions last from enable to disable. Pictures are found by resolving a key
 * to a pack address, loading that atlas and taking the sprite of the same key.
 */
#include "foundation/widgets/UserAvatarButton.h"

#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"
#include "foundation/currency/Economy.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/state/SignedInAccount.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"

namespace foundation {
namespace {

using Zolt::UI::Controller::UIShowType;

// The first equipped item whose key contains kind, or null. The pointer leads into items, so it
// must not outlive that vector.
const Tavrin::Network::Api::UserEquippable* FirstEquipped(const std::vector<Tavrin::Network::Api::UserEquippable>& items,
                                                          std::string_view kind) {
    for (const auto& item : items) {
        if (item.isEquipped && item.key.find(kind) != std::string::npos) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

void UserAvatarButton::Start() {
    MyButton::Start();
    RefreshLocalLook().Forget();
}

void UserAvatarButton::OnEnable() { Subscribe(); }

void UserAvatarButton::OnDisable() { Unsubscribe(); }

void UserAvatarButton::Subscribe() {
    // Makes repeated calls harmless: a second subscription would overwrite the stored ids and the
    // first could no longer be removed.
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    engine::Ref<UserAvatarButton> self(this);
    inventory_ = Qarn::Economy::Economy::onPlayersInventoryItemUpdated.Subscribe(
        [self](const Qarn::Economy::PlayerInventoryItem&) {
            if (self) {
                self->RefreshLocalLook().Forget();
            }
        });
    vip_ = SignedInAccount::OnVIPStatusChanged.Subscribe([self](bool isVip) {
        // This subscription exists for other players too, so IsMe is tested when the event
        // arrives; the event concerns the signed-in account only.
        if (self && self->IsMe) {
            self->SetVipBadge(isVip);
        }
    });
    if (IsMe) {
        profile_ = SignedInAccount::OnUserProfileRecived.Subscribe(
            [self](const Tavrin::Network::Api::UserDataModel*) {
                if (self) {
                    self->RefreshLocalLook().Forget();
                }
            });
    }
}

void UserAvatarButton::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    Qarn::Economy::Economy::onPlayersInventoryItemUpdated.Unsubscribe(inventory_);
    SignedInAccount::OnVIPStatusChanged.Unsubscribe(vip_);
    SignedInAccount::OnUserProfileRecived.Unsubscribe(profile_);
    // Subscribe sets this id only for the local player; clearing it keeps a later Unsubscribe from
    // using an old one.
    profile_ = 0;
}

void UserAvatarButton::Initialize(const std::string& userId, bool isMe, const std::string& avatarKey,
                                  const std::string& frameKey, int level, const std::string& name, bool isVip) {
    // The profile-received subscription follows IsMe.
    const bool resubscribe = isMe != IsMe && IsActiveAndEnabled();
    // A disabled button needs no switch, since OnEnable will subscribe by the new IsMe.
    if (resubscribe) {
        Unsubscribe();
    }
    UserId = userId;
    IsMe = isMe;
    if (resubscribe) {
        Subscribe();
    }
    // For the local player the key, level, name and VIP arguments are ignored in favour of the
    // stored data.
    if (IsMe) {
        RefreshLocalLook().Forget();
        return;
    }
    SetAvatarAsync(avatarKey).Forget();
    SetFrameAsync(frameKey).Forget();
    SetLevel(level);
    SetName(name);
    SetVipBadge(isVip);
}

engine::Task<void> UserAvatarButton::RefreshLocalLook() {
    if (!IsMe) {
        co_return;
    }
    engine::Ref<UserAvatarButton> self(this);
    const auto items = LocalDB::Queries::User::GetEquippables();
    // With no stored items the last known avatar and frame stay; with items but none equipped of a
    // kind, that one is cleared and its default is shown.
    if (items && !items->empty()) {
        const auto* avatar = FirstEquipped(*items, "INVENTORY_AVATAR");
        const auto* frame = FirstEquipped(*items, "INVENTORY_FRAME");
        mAvatarEQ = avatar ? std::optional(*avatar) : std::nullopt;
        mFrameEQ = frame ? std::optional(*frame) : std::nullopt;
    }
    // Named first: GCC destroys a temporary of a conditional inside a co_await expression twice.
    std::string avatarKey = mAvatarEQ ? mAvatarEQ->key : std::string();
    co_await SetAvatarAsync(std::move(avatarKey));
    // The button may be destroyed during each wait, so this is checked after both loads before
    // members are touched.
    if (!self) {
        co_return;
    }
    std::string frameKey = self->mFrameEQ ? self->mFrameEQ->key : std::string();
    co_await self->SetFrameAsync(std::move(frameKey));
    if (!self) {
        co_return;
    }
    const auto user = SignedInAccount::user;
    self->SetVipBadge(user && user->IsVIP);
    const auto stats = LocalDB::Queries::User::GetStats();
    // Missing stats show level 0; only a negative level hides it.
    self->SetLevel(stats ? stats->level : 0);
    const auto profile = LocalDB::Queries::User::GetProfile();
    // The stored profile name comes first, then the account's display name, then an empty name,
    // which hides the label.
    if (profile && !profile->name.empty()) {
        self->SetName(profile->name);
    } else {
        self->SetName(user && user->DisplayName ? *user->DisplayName : std::string());
    }
}

void UserAvatarButton::ShowAvatarSprite(const std::string& key, const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    if (mAvatar) {
        // Without an atlas the avatar's sprite is cleared, whereas ShowFrameSprite keeps the old
        // frame when it finds no new one.
        mAvatar->sprite = atlas ? atlas->GetSprite(key) : nullptr;
    }
}

void UserAvatarButton::ShowFrameSprite(const std::string& key, const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    engine::SpritePtr sprite = atlas ? atlas->GetSprite(key) : nullptr;
    if (mFrame && sprite) {
        mFrame->sprite = sprite;
        mFrame->color = engine::Color::White();
        // Sizes the image to the new sprite, so frames of different dimensions are not stretched.
        mFrame->SetNativeSize();
    }
}

// The key is taken by value because the coroutine still needs it after the load, when a caller's
// string may be gone.
engine::Task<void> UserAvatarButton::SetAvatarAsync(std::string key) {
    if (key.empty()) {
        key = DefaultAvatar;
    }
    if (!mAvatar) {
        co_return;
    }
    mAvatar->SetEnabled(true);
    engine::Ref<UserAvatarButton> self(this);
    const std::optional<std::string> pack = PackAddressResolver::GetAvatarPackAddress(key);
    std::shared_ptr<engine::SpriteAtlas> atlas;
    if (pack) {
        atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(*pack);
    }
    if (self) {
        self->ShowAvatarSprite(key, atlas);
    }
}

engine::Task<void> UserAvatarButton::SetFrameAsync(std::string key) {
    if (key.empty()) {
        key = DefaultFrame;
    }
    if (!mFrame) {
        co_return;
    }
    mFrame->SetEnabled(true);
    engine::Ref<UserAvatarButton> self(this);
    const std::optional<std::string> pack = PackAddressResolver::GetFramePackAddress(key);
    std::shared_ptr<engine::SpriteAtlas> atlas;
    if (pack) {
        atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(*pack);
    }
    if (self) {
        self->ShowFrameSprite(key, atlas);
    }
}

// Does the work of SetAvatarAsync without a coroutine: the sprite is in place when it returns.
void UserAvatarButton::SetAvatar(std::string key) {
    if (key.empty()) {
        key = DefaultAvatar;
    }
    if (!mAvatar) {
        return;
    }
    mAvatar->SetEnabled(true);
    const auto pack = PackAddressResolver::GetAvatarPackAddress(key);
    ShowAvatarSprite(key, pack ? AssetLoader::LoadAsset<engine::SpriteAtlas>(*pack) : nullptr);
}

// The direct counterpart of SetFrameAsync, with the same default for an empty key.
void UserAvatarButton::SetFrame(std::string key) {
    if (key.empty()) {
        key = DefaultFrame;
    }
    if (!mFrame) {
        return;
    }
    mFrame->SetEnabled(true);
    const auto pack = PackAddressResolver::GetFramePackAddress(key);
    ShowFrameSprite(key, pack ? AssetLoader::LoadAsset<engine::SpriteAtlas>(*pack) : nullptr);
}

// A negative level hides the container and the text and leaves the old number in it; 0 is shown as
// a level.
void UserAvatarButton::SetLevel(int level) {
    SetLevelVisible(level >= 0);
    if (mLevelText && level >= 0) {
        mLevelText->SetText(std::to_string(level));
    }
}

void UserAvatarButton::SetLevelVisible(bool visible) {
    if (mLevelContainer) {
        mLevelContainer->SetActive(visible);
    }
    if (mLevelText) {
        mLevelText->GetGameObject()->SetActive(visible);
    }
}

void UserAvatarButton::SetName(const std::string& name) {
    if (!mNameText) {
        return;
    }
    // The label's object is switched off for an empty name, and a later non-empty one switches it
    // on again.
    mNameText->GetGameObject()->SetActive(!name.empty());
    if (!name.empty()) {
        mNameText->SetText(name);
    }
}

void UserAvatarButton::SetVipBadge(bool isVip) {
    if (mVipBadge) {
        mVipBadge->SetActive(isVip);
    }
}

// Hides without forgetting: the texts stay, and a later SetLevel, SetName or SetVipBadge can show
// its part again.
void UserAvatarButton::HideOpponentInfo() {
    SetLevelVisible(false);
    SetVipBadge(false);
    if (mNameText) {
        mNameText->GetGameObject()->SetActive(false);
    }
}

void UserAvatarButton::OnButtonClicked() {
    // Another player's dialog needs the UserId; the local player's is opened by name alone.
    if (!IsMe) {
        Sorvel::UI::UIHelper::ShowPublicProfileDialog(UserId, UIShowType::OVER_CURRENT);
    } else {
        Zolt::UI::Controller::UIController::ShowDialogAsync("Profile", UIShowType::OVER_CURRENT);
    }
}

} // namespace foundation
