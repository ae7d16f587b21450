#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/models/ApiPayloads.h"

#include <cstdint>
#include <optional>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace lobby {

class LeaderboardView;

// What a list row and a podium slot both show of an entry: name, level, XP, avatar, frame and the VIP mark.
// Pictures that arrive after the card was bound again are dropped.
class LeaderboardEntryCard : public engine::Behaviour {
public:
    using Entry = Tavrin::Network::Api::LeaderboardEntry;

    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Image> frameImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> xpText;
    engine::Ref<engine::GameObject> isVIPObject;

    // The "<size=2em>" name the labels show, the name itself escaped.
    static std::string NameLabel(const std::string& name);

protected:
    void BindCommon(const Entry& entry, LeaderboardView* view);

private:
    engine::Task<void> LoadAvatar(std::string key, engine::Ref<LeaderboardView> view, std::uint64_t generation);
    engine::Task<void> LoadFrame(std::string key, engine::Ref<LeaderboardView> view, std::uint64_t generation);

    std::uint64_t generation_ = 0;
};

} // namespace lobby
