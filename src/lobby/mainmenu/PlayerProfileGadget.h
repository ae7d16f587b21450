#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class InputField;
class Slider;
class Text;
} // namespace engine
namespace foundation {
class UserAvatarButton;
}
namespace Tavrin::Network::Api {
struct UserDataModel;
struct ChangeNameData;
} // namespace Tavrin::Network::Api

namespace lobby {

// The player card: avatar, name, id, level, XP text and bar, from what the local database holds; refreshed when
// a profile or name-change reply arrives.
class PlayerProfileGadget : public engine::Behaviour {
public:
    engine::Ref<foundation::UserAvatarButton> avatar;
    engine::Ref<engine::InputField> playerName;
    engine::Ref<engine::Text> playerId;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> xp;
    engine::Ref<engine::Slider> xpProgress;

    foundation::UserAvatarButton* Avatar() const { return avatar.Get(); }
    engine::InputField* PlayerName() const { return playerName.Get(); }
    engine::Text* PlayerId() const { return playerId.Get(); }
    engine::Text* Level() const { return level.Get(); }
    engine::Text* XP() const { return xp.Get(); }
    engine::Slider* XpProgress() const { return xpProgress.Get(); }

    void Refresh();
    void RefreshState(const Tavrin::Network::Api::UserDataModel*) { Refresh(); }
    void RefreshState(const Tavrin::Network::Api::ChangeNameData*) { Refresh(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::HandlerId profile_ = 0, name_ = 0;
};

} // namespace lobby
