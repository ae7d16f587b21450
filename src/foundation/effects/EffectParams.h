/*
 * Carries optional overrides that EffectManager::PlayEffect resolves member by member against the
 * catalogue row. Presence decides, so an explicit 0 or false still overrides.
 */
#pragma once

#include "engine/core/Math.h"

#include <optional>

namespace RedesignScripts::EffectManager {

// Per-call sound overrides; an absent member leaves the catalogue row's value.
struct SfxParams {
    SfxParams() = default;
    // The order is volume, pitch, loop: overriding the pitch alone through this constructor needs
    // std::nullopt first.
    SfxParams(std::optional<float> volume, std::optional<float> pitch = std::nullopt,
              std::optional<bool> loop = std::nullopt)
        : volume(volume), pitch(pitch), loop(loop) {}
    std::optional<float> volume;
    std::optional<float> pitch;
    std::optional<bool> loop;
};

// Per-call visual overrides.
struct VfxParams {
    VfxParams() = default;
    VfxParams(std::optional<float> scale, std::optional<bool> playOnAwake = std::nullopt,
              std::optional<engine::Color> startColor = std::nullopt)
        : scale(scale), playOnAwake(playOnAwake), startColor(startColor) {}
    std::optional<float> scale;
    std::optional<bool> playOnAwake;
    std::optional<engine::Color> startColor;
};

} // namespace RedesignScripts::EffectManager
