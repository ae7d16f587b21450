/*
 * Runs the two countdown bars of one player. SetTurnStartTime turns server times into a local end
 * time for green; Update then recomputes green from the wall clock, and counts red down by frame
 * time once green is used up. The fractions are drawn before the countdown step, so a frame shows
 * the times left by the one before. The run flag gates the countdown, while inNormalTime and
 * redSoundActive let the tick event be scheduled on a change and not on every frame.
 */
#include "match/view/PlayerIconVisualizerUI.h"

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "match/view/OnGamesRedTimer.h"
#include "net/socket/MorvixExtensions.h"
#include "sim/math/FloatToInt.h"

#include <cmath>
#include <limits>

namespace match {

namespace {

std::int64_t LocalNowMs() { return engine::Clock::Current().UtcUnixMs(); }

// A bar whose fraction cannot be computed (both times 0, or a negative infinity) shows full.
float Fill(float current, float total) {
    const float f = current / total;
    if (std::isnan(f) || f == -std::numeric_limits<float>::infinity()) {
        return 1.0f;
    }
    // The fraction is not clamped here: 15 of 30 gives 0.5, 33 of 30 gives 1.1, and a positive
    // time over 0 gives positive infinity.
    return f;
}

void ScheduleRedTimer(bool active) {
    auto* ev = Kavo::EventManager::Simulation::Schedule<Morvix::Events::MainMenu::OnGamesRedTimer>(0);
    ev->active = active;
}

} // namespace

void PlayerIconVisualizerUI::SetTurnStartTime(std::int64_t turnStart, float serverTurnDuration,
                                              float serverExtraTime) {
    // Subtracting the shared offset moves the server's time to the local clock, so that it
    // compares with LocalNowMs. With a start of 100000, an offset of 2000 and a duration of 30,
    // the turn starts at 98000 and green ends at 128000.
    turnStartTimestamp = turnStart - MorvixExtensions::offset;
    greenTimeEndTimestamp = turnStartTimestamp;
    // Infinity has no int value, so it is not converted; the green end then stays at the turn
    // start.
    if (serverTurnDuration != std::numeric_limits<float>::infinity()) {
        greenTimeEndTimestamp += static_cast<std::int64_t>(sim::FloatToInt<int>(serverTurnDuration)) * 1000;
    }
    totalGreenTime = serverTurnDuration > 0 ? serverTurnDuration : 30.0f;
    totalRedTime = serverExtraTime;
    currentGreenTime = static_cast<float>(greenTimeEndTimestamp - LocalNowMs()) / 1000.0f;
}

void PlayerIconVisualizerUI::SetTurnImageIndicator(bool isOn) {
    if (engine::Image* image = turnImageIndicator.Get()) {
        image->GetGameObject()->SetActive(isOn);
    }
    run = isOn;
}

void PlayerIconVisualizerUI::Transparent(bool myturn) {
    if (engine::CanvasGroup* group = rootCanvasGroup.Get()) {
        group->alpha = myturn ? 1.0f : 0.35f;
    }
}

void PlayerIconVisualizerUI::SetNameAndProfileImage(const std::string& name, const std::string& profile) {
    (void)profile; // the avatar is set by the match HUD
    if (engine::Text* text = playerNameText.Get()) {
        text->SetText(name);
    }
}

void PlayerIconVisualizerUI::SetExtraTime(float extraTime, float totalExtraTime) {
    currentRedTime = extraTime;
    totalRedTime = totalExtraTime;
}

void PlayerIconVisualizerUI::SetScore(int score) {
    if (engine::Text* text = scoreText.Get()) {
        text->SetText(std::to_string(score));
    }
}

void PlayerIconVisualizerUI::SetOffset(std::int64_t serverNow) {
    if (offsetConfirmed || serverNow == 0) {
        return;
    }
    offsetConfirmed = true;
    MorvixExtensions::SetOffset(serverNow);
}

float PlayerIconVisualizerUI::GreenFill() const {
    // With an image this is the amount that Update last drew, which can differ from the current
    // time; without one the fraction is computed, so polling still gets a value.
    return greenTimerFill ? greenTimerFill->fillAmount : Fill(currentGreenTime, totalGreenTime);
}

float PlayerIconVisualizerUI::RedFill() const {
    return redTimerFill ? redTimerFill->fillAmount : Fill(currentRedTime, totalRedTime);
}

void PlayerIconVisualizerUI::StopRedSound() {
    if (redSoundActive) {
        redSoundActive = false;
        ScheduleRedTimer(false);
    }
}

void PlayerIconVisualizerUI::Update() {
    if (engine::Image* green = greenTimerFill.Get()) {
        green->fillAmount = Fill(currentGreenTime, totalGreenTime);
    }
    if (engine::Image* red = redTimerFill.Get()) {
        red->fillAmount = Fill(currentRedTime, totalRedTime);
    }
    // The run flag is also cleared from outside, as by PauseTimer, so a stopped icon must end its
    // own tick sound here.
    if (!run) {
        StopRedSound();
        return;
    }
    if (currentGreenTime > 0) {
        // Wall clock, so a paused app catches up.
        currentGreenTime = static_cast<float>(greenTimeEndTimestamp - LocalNowMs()) / 1000.0f;
        if (!inNormalTime) {
            inNormalTime = true;
            StopRedSound();
        }
    } else if (currentRedTime > 0) {
        currentRedTime -= engine::Time::DeltaTime();
        // Only a green bar that ran out while counting starts the sound; an icon that starts in red stays silent.
        if (inNormalTime) {
            inNormalTime = false;
            if (isClient && !redSoundActive) {
                redSoundActive = true;
                ScheduleRedTimer(true);
            }
        }
    } else {
        // Both times are used up. A small overshoot such as -0.01 is set to 0, and later frames
        // take the early return until run is set again.
        currentGreenTime = 0;
        currentRedTime = 0;
        run = false;
        StopRedSound();
    }
}

void PlayerIconVisualizerUI::OnDestroy() {
    if (engine::Button* button = playerProfileButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}

} // namespace match
