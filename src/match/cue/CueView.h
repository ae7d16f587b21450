#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Routine.h"
#include "engine/task/Task.h"

#include <memory>
#include <string>

namespace engine {
class SpriteAtlas;
class SpriteRenderer;
} // namespace engine

namespace match {

class PoolGameView;

// Gives the cue on the table the look of the cue the turn player has equipped: the sprite of that cue's key from
// the cue atlas, loaded once per view. Overlapping requests end on the last one asked for.
class CueView final : public engine::Behaviour {
public:
    static constexpr const char* FallbackCueKey = "INVENTORY_CUE_001";
    static constexpr const char* CueAtlasAddress = "cue_pack";

    void OnTurnChanged(bool isClientTurn);
    // The local player's equipped cue in the app state's loadout, else the default cue.
    static std::string GetLocalLoadoutCueKey();
    // Shows that cue once the atlas is there (an empty key is the default cue).
    void SetIcon(std::string cueKey);

    const std::string& PendingCueKey() const { return pendingCueKey; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine ApplyInitialCueNextFrame();
    engine::Task<void> ShowWhenLoaded(std::string cueKey, engine::CancellationToken token);
    // The turn player's cue in the match profile, or empty.
    std::string TurnPlayerCueKey() const;

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::shared_ptr<engine::SpriteAtlas> cachedAtlas;
    std::string pendingCueKey;
    engine::Ref<PoolGameView> poolGameView;
    engine::HandlerId turnChanged_ = 0;
};

} // namespace match
