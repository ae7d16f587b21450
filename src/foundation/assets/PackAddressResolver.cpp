/*
 * Works out which atlas address serves an item key. Fixed categories come from a table, while
 * avatars and frames are numbered, so their pack is computed from the number after the key's
 * prefix. PackAddress does that for both, with ParseInt32 rejecting anything that isn't a whole
 * 32-bit number. A malformed numbered key gives none, whereas an unknown category falls back to
 * the key itself as the address.
 */
#include "foundation/assets/PackAddressResolver.h"

#include <cstdint>

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Changes ASCII letters only, so the result doesn't depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(s[i]) != Upper(prefix[i])) {
            return false;
        }
    }
    return true;
}

// A 32-bit decimal integer: ASCII digits with an optional sign, white space allowed around it.
std::optional<int32_t> ParseInt32(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsWhite(s.back())) {
        s.remove_suffix(1);
    }
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Reached by blank text and by a lone sign, neither of which is a number.
    if (s.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing on long input. The
        // extra 1 lets 2147483648 through, which is valid only with a minus sign; the range check
        // below settles that.
        if (value > int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Pack numbers start at 1, as do item numbers. With 16 per pack, item 16 gives (16 - 1) / 16 + 1 =
// 1 and item 17 gives 2, so "INVENTORY_AVATAR_17" becomes "avatar_pack_2". With 4 per pack, frame
// 5 falls in "frame_pack_2".
std::optional<std::string> PackAddress(std::string_view key, std::string_view prefix, int perPack, const char* pack) {
    if (key.empty() || !StartsWithIgnoringCase(key, prefix)) {
        return std::nullopt;
    }
    const std::optional<int32_t> n = ParseInt32(key.substr(prefix.size()));
    // Zero and negative numbers are refused because the division would place them in the first
    // pack or below it.
    if (!n || *n <= 0) {
        return std::nullopt;
    }
    return std::string(pack) + std::to_string((*n - 1) / perPack + 1);
}

} // namespace

std::optional<std::string> PackAddressResolver::GetAvatarPackAddress(std::string_view avatarKey) {
    return PackAddress(avatarKey, AvatarKeyPrefix, AvatarsPerPack, "avatar_pack_");
}

std::optional<std::string> PackAddressResolver::GetFramePackAddress(std::string_view frameKey) {
    return PackAddress(frameKey, FrameKeyPrefix, FramesPerPack, "frame_pack_");
}

std::optional<std::string> PackAddressResolver::ResolveAddress(std::string_view key, std::string_view category) {
    static constexpr std::pair<std::string_view, std::string_view> atlases[] = {
        {"GAME_TABLE_CARD", GameTables},         {"LEVELUP_ICONS", LevelIconAddress},
        {"OFFER_ICONS", OfferIcons},             {"SHOP_ICONS", ShopIcons},
        {"BADGE_ICONS", BadgeIconsPackAddress},  {"SPLASH_ICONS", SplashIcons},
        {"INVENTORY_CUE", CueIconPack},          {"INVENTORY_SENTENCE", SentencesIconPack},
        {"INVENTORY_EMOTE", EmoteIconPack},
    };
    if (category.empty()) {
        return std::string(key);
    }
    // Categories must match exactly, case included, unlike the key prefixes.
    for (const auto& [name, address] : atlases) {
        if (category == name) {
            return std::string(address);
        }
    }
    if (category == "INVENTORY_AVATAR") {
        return GetAvatarPackAddress(key);
    }
    if (category == "INVENTORY_FRAME") {
        return GetFramePackAddress(key);
    }
    return std::string(key);
}

// Differs from ResolveAddress in that cues use their full pack rather than the icon pack, and the
// other table categories are not looked up: an "INVENTORY_EMOTE" preview is addressed by its own
// key.
std::optional<std::string> PackAddressResolver::ResolvePreviewAddress(std::string_view key, std::string_view category) {
    if (category == "INVENTORY_FRAME") {
        return GetFramePackAddress(key);
    }
    if (category == "INVENTORY_AVATAR") {
        return GetAvatarPackAddress(key);
    }
    if (category == "INVENTORY_CUE") {
        return std::string(CuePack);
    }
    return std::string(key);
}
