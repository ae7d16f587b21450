/*
 * Names three sound categories with fixed integer values.
 */
#pragma once

namespace RedesignScripts::EffectManager {

enum class SoundType : int { Gameplay = 0, Pages = 1, Notification = 2 };

} // namespace RedesignScripts::EffectManager
