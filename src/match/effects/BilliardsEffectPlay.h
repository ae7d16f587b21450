#pragma once

#include "foundation/effects/EffectParams.h"

#include <optional>
#include <string>

namespace engine {
class Transform;
}

// How the billiards events reach the effect manager: not awaited, and nothing at all without a manager (a
// missing effect is no error).
namespace Morvix::Events::Billiards::EffectPlay {

void Play(const std::string& id, std::optional<RedesignScripts::EffectManager::SfxParams> sfx = std::nullopt);
// At the manager's announcer anchor: its world origin as the position and the anchor as the parent.
void PlayAtAnchor(const std::string& id);
void PlayUnder(const std::string& id, engine::Transform* parent);
void Stop(const std::string& id);
bool SoundOn();

} // namespace Morvix::Events::Billiards::EffectPlay
