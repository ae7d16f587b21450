/*
 * Enters the voice strip, its open-mic tap target, the status hint and the speaking indicator in
 * the shared component registry. Each type goes in under a string name, followed by string names
 * paired with pointers to the members that can be filled in by name. The work sits in the
 * initializer of a local static, so calling the function again changes nothing.
 */
#include "engine/content/ComponentRegistry.h"
#include "voice/hud/VoiceParticipantActivityVisualizer.h"
#include "voice/hud/VoicePTTView.h"
#include "voice/hud/VoiceStatusHint.h"

namespace Morvix::MorvixApp::Network::Voice {

void RegisterVoiceHudComponents() {
    // A local static is initialized on the first call, and the language makes concurrent first
    // callers wait for it. Should a registration throw, the static counts as uninitialized and the
    // next call runs the lambda again.
    static const bool once = [] {
        auto& r = engine::ComponentRegistry::Shared();
        // The compiler checks the member pointers but not the strings, so renaming a member does
        // not rename its key. The two std::function members of the view are not listed; its
        // constructor gives them defaults and code may replace them.
        r.Register<VoicePTTView>("VoicePTTView")
            .Field("_micToggleButton", &VoicePTTView::_micToggleButton)
            .Field("_micToggleLabel", &VoicePTTView::_micToggleLabel)
            .Field("_micOffSprite", &VoicePTTView::_micOffSprite)
            .Field("_micOnSprite", &VoicePTTView::_micOnSprite)
            .Field("_voiceChatItemId", &VoicePTTView::_voiceChatItemId)
            .Field("_remoteAudioToggleButton", &VoicePTTView::_remoteAudioToggleButton)
            .Field("_remoteAudioToggleLabel", &VoicePTTView::_remoteAudioToggleLabel)
            .Field("_remoteAudioMutedSprite", &VoicePTTView::_remoteAudioMutedSprite)
            .Field("_remoteAudioOnSprite", &VoicePTTView::_remoteAudioOnSprite)
            .Field("_remoteSpeakingBar", &VoicePTTView::_remoteSpeakingBar)
            .Field("_remoteSpeakingCanvasGroup", &VoicePTTView::_remoteSpeakingCanvasGroup)
            .Field("_remoteSpeakingIntensityFill", &VoicePTTView::_remoteSpeakingIntensityFill)
            .Field("_remoteSpeakingRiseSpeed", &VoicePTTView::_remoteSpeakingRiseSpeed)
            .Field("_remoteSpeakingFallSpeed", &VoicePTTView::_remoteSpeakingFallSpeed)
            .Field("_remoteSpeakingNoiseGate", &VoicePTTView::_remoteSpeakingNoiseGate)
            .Field("_disabledAlpha", &VoicePTTView::_disabledAlpha)
            .Field("_enabledAlpha", &VoicePTTView::_enabledAlpha);
        // The reference may stay unset: the tap target then looks for a VoicePTTView on its own
        // object.
        r.Register<VoiceOpenMicTapTarget>("VoiceOpenMicTapTarget").Field("view", &VoiceOpenMicTapTarget::view);
        r.Register<VoiceStatusHint>("VoiceStatusHint")
            .Field("_label", &VoiceStatusHint::_label)
            .Field("_displayDuration", &VoiceStatusHint::_displayDuration)
            .Field("_fadeDuration", &VoiceStatusHint::_fadeDuration)
            .Field("_canvasGroup", &VoiceStatusHint::_canvasGroup)
            .Field("_container", &VoiceStatusHint::_container);
        // _minScale is left out because OnEnable overwrites it with the local scale of the scale
        // target whenever there is one.
        r.Register<VoiceParticipantActivityVisualizer>("VoiceParticipantActivityVisualizer")
            .Field("_root", &VoiceParticipantActivityVisualizer::_root)
            .Field("_scaleTarget", &VoiceParticipantActivityVisualizer::_scaleTarget)
            .Field("_canvasGroup", &VoiceParticipantActivityVisualizer::_canvasGroup)
            .Field("_intensityFill", &VoiceParticipantActivityVisualizer::_intensityFill)
            .Field("_riseSpeed", &VoiceParticipantActivityVisualizer::_riseSpeed)
            .Field("_fallSpeed", &VoiceParticipantActivityVisualizer::_fallSpeed)
            .Field("_noiseGate", &VoiceParticipantActivityVisualizer::_noiseGate)
            .Field("_maxScale", &VoiceParticipantActivityVisualizer::_maxScale)
            .Field("_scaleRiseSpeed", &VoiceParticipantActivityVisualizer::_scaleRiseSpeed)
            .Field("_scaleFallSpeed", &VoiceParticipantActivityVisualizer::_scaleFallSpeed);
        // The value exists to give the static something to hold; the cast below keeps it from
        // being reported as unused.
        return true;
    }();
    (void)once;
}

} // namespace Morvix::MorvixApp::Network::Voice
