#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/models/UserEquippable.h"

#include <optional>
#include <string>

namespace engine {
class Image;
class SpriteAtlas;
class Text;
} // namespace engine

namespace foundation {

// A player badge: avatar in its frame, level, name and VIP badge. Shows the local player (its look read from the
// local database and kept current) or another player as the screen says; a tap opens the player's profile.
class UserAvatarButton : public Zolt::UI::Controller::Example::MyButton {
public:
    static constexpr const char* DefaultAvatar = "INVENTORY_AVATAR_001";
    static constexpr const char* DefaultFrame = "INVENTORY_FRAME_001";

    engine::Ref<engine::Image> mAvatar;
    engine::Ref<engine::Image> mFrame;
    engine::Ref<engine::GameObject> mVipBadge;
    engine::Ref<engine::Text> mLevelText;
    engine::Ref<engine::GameObject> mLevelContainer;
    engine::Ref<engine::Text> mNameText;

    bool IsMe = true;
    std::string UserId;
    std::optional<Tavrin::Network::Api::UserEquippable> mAvatarEQ;
    std::optional<Tavrin::Network::Api::UserEquippable> mFrameEQ;

    void Initialize(const std::string& userId, bool isMe, const std::string& avatarKey, const std::string& frameKey,
                    int level, const std::string& name, bool isVip);
    engine::Task<void> SetAvatarAsync(std::string key);
    engine::Task<void> SetFrameAsync(std::string key);
    void SetAvatar(std::string key);
    void SetFrame(std::string key);
    // Hidden below 0; 0 shows "0".
    void SetLevel(int level);
    void SetLevelVisible(bool visible);
    void SetName(const std::string& name);
    void SetVipBadge(bool isVip);
    void HideOpponentInfo();
    void OnButtonClicked() override;
    // The local look again (does nothing unless IsMe); finishes when both pictures are in.
    engine::Task<void> RefreshLocalLook();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();
    void ShowAvatarSprite(const std::string& key, const std::shared_ptr<engine::SpriteAtlas>& atlas);
    void ShowFrameSprite(const std::string& key, const std::shared_ptr<engine::SpriteAtlas>& atlas);

    engine::HandlerId inventory_ = 0, vip_ = 0, profile_ = 0;
    bool subscribed_ = false;
};

} // namespace foundation
