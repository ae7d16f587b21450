#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace engine

namespace match {

// One player's icon in the match HUD: the green bar is the turn's time, the red bar the extra time left for the
// whole match. The bars follow the server's timestamps; the local player's icon also plays the tick sound while
// its turn runs in red time.
class PlayerIconVisualizerUI final : public engine::Cloneable<PlayerIconVisualizerUI, engine::Behaviour> {
public:
    bool isClient = false;
    engine::Ref<engine::CanvasGroup> rootCanvasGroup;
    engine::Ref<engine::Image> greenTimerFill;
    engine::Ref<engine::Image> redTimerFill;
    float totalGreenTime = 0;
    float totalRedTime = 0;
    float currentGreenTime = 0;
    float currentRedTime = 0;
    std::int64_t turnStartTimestamp = 0;    // Unix ms, local clock
    std::int64_t greenTimeEndTimestamp = 0; // Unix ms, local clock
    bool run = false;
    bool offsetConfirmed = false;
    engine::Ref<engine::Button> playerProfileButton;
    engine::Ref<engine::Image> turnImageIndicator;
    engine::Ref<engine::Image> playerProfileImage;
    engine::Ref<engine::Text> playerNameText;
    bool redSoundActive = false;
    engine::Ref<engine::Text> scoreText;
    bool inNormalTime = false;

    // `turnStartTimestamp` is on the server clock.
    void SetTurnStartTime(std::int64_t turnStartTimestamp, float serverTurnDuration, float serverExtraTime);
    void SetTurnImageIndicator(bool isOn);
    void Transparent(bool myturn);
    void SetNameAndProfileImage(const std::string& name, const std::string& profile);
    void SetExtraTime(float extraTime, float totalExtraTime);
    void PauseTimer() { run = false; }
    void FillFakeGreenTime() { currentGreenTime = totalGreenTime; }
    void EmptyFakeGreenTime() { currentGreenTime = 0; }
    void SetScore(int score);
    // Once per icon and only for a non-zero time: the server clock offset from the server's now.
    void SetOffset(std::int64_t serverNow);

    // The bars' drawn fill amounts (what the turn clock's polling reads).
    float GreenFill() const;
    float RedFill() const;

    // One frame of the bars; the component's per-frame update.
    void Update() override;

protected:
    void OnDestroy() override;

private:
    void StopRedSound();
};

} // namespace match
