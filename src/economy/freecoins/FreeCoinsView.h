/*
 * Gives page code access to the widgets of a coin-claim page: it stores one reference per widget
 * and hands each out as a raw pointer. The daily claim and three video slots each have a button, a
 * label and a timer text, and the video getters take the slot number. It holds no claim or
 * cooldown state.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class CanvasGroup;
class ParticleSystem;
class Text;
} // namespace engine

namespace economy {

// The free-coins page's widgets, set in its template.
class FreeCoinsView : public engine::Cloneable<FreeCoinsView> {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::ParticleSystem> coinParticle;
    engine::Ref<engine::Button> dailyButton;
    engine::Ref<engine::Text> dailyButtonText;
    engine::Ref<engine::Text> dailyTimerText;
    // Numbered from 1 to match the slots 1 to 3 that FreeCoinsDialog passes from its click
    // handlers.
    engine::Ref<engine::Button> videoButton1, videoButton2, videoButton3;
    engine::Ref<engine::Text> videoButtonText1, videoButtonText2, videoButtonText3;
    engine::Ref<engine::Text> videoTimerText1, videoTimerText2, videoTimerText3;

    engine::Button* CloseButton() const { return closeButton.Get(); }
    engine::Text* TitleText() const { return titleText.Get(); }
    engine::ParticleSystem* CoinParticle() const { return coinParticle.Get(); }
    engine::Button* DailyButton() const { return dailyButton.Get(); }
    engine::Text* DailyButtonText() const { return dailyButtonText.Get(); }
    engine::Text* DailyTimerText() const { return dailyTimerText.Get(); }
    engine::Button* VideoButton(int slot) const;
    engine::Text* VideoButtonText(int slot) const;
    engine::Text* VideoTimerText(int slot) const;
    // No field here holds a canvas group, unlike the widgets above.
    engine::CanvasGroup* DailyButtonCanvasGroup() const;
    engine::CanvasGroup* VideoButtonCanvasGroup(int slot) const;
};

} // namespace economy
