#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "foundation/pooling/TemplateKey.h"

#include <string>

namespace match {

// The look of the pocket call: the markers' pulse and ripples while the call is wanted, the pop, burst and
// dimming once a pocket is called.
class PocketSelectionVisualSettings : public engine::DataAsset {
public:
    PocketSelectionVisualSettings() = default;

    std::string colorOverrideShader = "Sprites/Default";
    bool useDecelerationCirclesChildren = true;
    float pulseMinScale = 1.0f;
    float pulseMaxScale = 1.15f;
    float pulsePeriod = 0.8f;
    float pulseStaggerPerPocket = 0.12f;
    engine::Color declareColor{1.0f, 0.65f, 0.0f, 1.0f};
    engine::Color selectedColor{0.3f, 1.0f, 0.4f, 1.0f};
    engine::Color dimmedColor{0.4f, 0.4f, 0.4f, 0.3f};
    float colorTweenDuration = 0.25f;
    bool rippleEnabled = true;
    float rippleStartScale = 1.0f;
    float rippleEndScale = 2.2f;
    float rippleDuration = 1.2f;
    float rippleInterval = 0.6f;
    float rippleStaggerPerPocket = 0.15f;
    engine::Color rippleColor{1.0f, 0.75f, 0.2f, 0.6f};
    float rippleThickness = 0.02f;
    float rippleRingRadius = 0.08f;
    bool popEnabled = true;
    float popPeakScale = 1.4f;
    float popUpDuration = 0.12f;
    float popDownDuration = 0.3f;
    bool particlesEnabled = true;
    Kavo::Factory::TemplateKey particleTemplate; // none: no burst
    float particleScale = 1.0f;
    float particleAutoDestroyTime = 2.0f; // 0 or less: the burst is kept
    int particleSortingOrder = 10;
    bool fadeOutNonSelected = true;
    float fadeOutDuration = 0.4f;

    // Raised when the values are edited while the game runs (by editing tools).
    engine::Event<> OnSettingsChanged;

    // The data asset class "PocketSelectionVisualSettings" for content files (once).
    static void RegisterContentType();
};

} // namespace match
