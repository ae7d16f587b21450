#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns an item key and its category into the address of the atlas that holds the item's icon. Avatars are packed
// 16 to an atlas and frames 4, so their atlas follows from the number at the end of the key. An empty key or
// category counts as none.
class PackAddressResolver {
public:
    static constexpr std::string_view FramePack = "frame_pack";
    static constexpr std::string_view EmoteIconPack = "emote_icon_pack";
    static constexpr std::string_view SentencesIconPack = "sentences_icon_pack";
    static constexpr std::string_view CuePack = "cue_pack";
    static constexpr std::string_view CueIconPack = "cues_pack_icon";
    static constexpr std::string_view GameTables = "GameTables";
    static constexpr std::string_view ShopIcons = "ShopIcons";
    static constexpr std::string_view OfferIcons = "OfferIcons";
    static constexpr std::string_view SplashIcons = "SplashIcons";
    static constexpr std::string_view BadgeIconsPackAddress = "badges_icons";
    static constexpr std::string_view BADGE_ICONS_CATEGORY = "BADGE_ICONS";
    static constexpr std::string_view LevelIconAddress = "levelup_icon";
    static constexpr std::string_view LEVELUP_ICON_CATEGORY = "LEVELUP_ICONS";
    static constexpr std::string_view AvatarKeyPrefix = "INVENTORY_AVATAR_";
    static constexpr std::string_view FrameKeyPrefix = "INVENTORY_FRAME_";
    static constexpr int AvatarsPerPack = 16;
    static constexpr int FramesPerPack = 4;

    static std::optional<std::string> ResolveAddress(std::string_view key, std::string_view category);
    static std::optional<std::string> ResolvePreviewAddress(std::string_view key, std::string_view category);
    static std::optional<std::string> GetAvatarPackAddress(std::string_view avatarKey);
    static std::optional<std::string> GetFramePackAddress(std::string_view frameKey);
};
