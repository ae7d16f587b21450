#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bot/profiles/BotAimProfile.h"

namespace sim {

class PoolGameManager;

// The aim profiles, read once from the text resource "BotAimProfiles", and the choice of one for a shot.
class BotAimProfileLibrary {
public:
    // Finds a text resource by name; no value when there is none. The engine's content lookup replaces the
    // default, which reads text/<name>.json in the content folder ($POOL_CONTENT_DIR, else the build's content/).
    using TextResourceLoader = std::function<std::optional<std::string>(std::string_view name)>;

    // Installs a loader (an empty one restores the default) and forgets the profiles read so far, so the next
    // use reads them from the new source.
    static void SetTextResourceLoader(TextResourceLoader loader);

    static const std::vector<BotAimProfile>& Profiles();
    static AimDistanceCategory CategorizeDistance(float meters);
    static AimGameContext GetContext(const PoolGameManager& gm);
    static BotAimProfile Select(ShotType shotType, SkillLevel skill, AimGameContext context, float pressure,
                                float cueToBallDist, float ballToPocketDist);
    static std::vector<BotAimProfile> SearchByTag(std::string_view tag);
    static std::vector<BotAimProfile> SearchByName(std::string_view partialName);
    static const std::vector<BotAimProfile>& GetAll() { return Profiles(); }
    static int Count() { return static_cast<int>(Profiles().size()); }

    static SkillLevel ParseSkill(std::string_view s);
    static ShotType ParseShotType(std::string_view s);
    static AimGameContext ParseContext(std::string_view s);
    static AimDistanceCategory ParseDistance(std::string_view s);

private:
    static std::vector<BotAimProfile> BuildLibrary();
};

} // namespace sim
