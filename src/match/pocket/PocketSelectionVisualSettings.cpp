/*
 * Describes the pocket call's look to the shared data asset registry, so that content can name the
 * class and fill its values by field name. One chained call pairs strings with pointers to
 * members, and a flag keeps it to a single run.
 */
#include "match/pocket/PocketSelectionVisualSettings.h"

namespace match {

void PocketSelectionVisualSettings::RegisterContentType() {
    // The flag is set before the registry is touched, so a repeated call returns at once and the
    // class is registered once per process. It is a plain bool without a lock, so first calls must
    // not overlap on two threads.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    using S = PocketSelectionVisualSettings;
    // The strings stand apart from the C++ names: renaming a member leaves its content name as it
    // was. A new value needs its own entry here; OnSettingsChanged is an event, not a value, and
    // has none.
    engine::DataAssetRegistry::Shared()
        .Register<S>("PocketSelectionVisualSettings")
        .Field("colorOverrideShader", &S::colorOverrideShader)
        .Field("useDecelerationCirclesChildren", &S::useDecelerationCirclesChildren)
        .Field("pulseMinScale", &S::pulseMinScale)
        .Field("pulseMaxScale", &S::pulseMaxScale)
        .Field("pulsePeriod", &S::pulsePeriod)
        .Field("pulseStaggerPerPocket", &S::pulseStaggerPerPocket)
        .Field("declareColor", &S::declareColor)
        .Field("selectedColor", &S::selectedColor)
        .Field("dimmedColor", &S::dimmedColor)
        .Field("colorTweenDuration", &S::colorTweenDuration)
        .Field("rippleEnabled", &S::rippleEnabled)
        .Field("rippleStartScale", &S::rippleStartScale)
        .Field("rippleEndScale", &S::rippleEndScale)
        .Field("rippleDuration", &S::rippleDuration)
        .Field("rippleInterval", &S::rippleInterval)
        .Field("rippleStaggerPerPocket", &S::rippleStaggerPerPocket)
        .Field("rippleColor", &S::rippleColor)
        .Field("rippleThickness", &S::rippleThickness)
        .Field("rippleRingRadius", &S::rippleRingRadius)
        .Field("popEnabled", &S::popEnabled)
        .Field("popPeakScale", &S::popPeakScale)
        .Field("popUpDuration", &S::popUpDuration)
        .Field("popDownDuration", &S::popDownDuration)
        .Field("particlesEnabled", &S::particlesEnabled)
        .Field("particleTemplate", &S::particleTemplate)
        .Field("particleScale", &S::particleScale)
        .Field("particleAutoDestroyTime", &S::particleAutoDestroyTime)
        .Field("particleSortingOrder", &S::particleSortingOrder)
        .Field("fadeOutNonSelected", &S::fadeOutNonSelected)
        .Field("fadeOutDuration", &S::fadeOutDuration);
}

} // namespace match
