#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace lobby {

// Counts finished matches (online and offline) and remembers whether the last one was won. One per process, kept
// across scene loads.
class RatingMatchTracker final : public engine::Behaviour {
public:
    // Makes the persistent "[RatingMatchTracker]" object when no tracker lives.
    static RatingMatchTracker* EnsureCreated();
    static RatingMatchTracker* Instance() { return _instance; }
    // In memory only: false until the first finished match of the process.
    static bool LastMatchWasWin() { return _lastMatchWasWin; }

    void HandleMatchFinished(bool isWinner, const std::string& endCause, const std::string& tableId,
                             const std::string& opponentType);

    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline RatingMatchTracker* _instance = nullptr;
    static inline bool _lastMatchWasWin = false;
    engine::HandlerId handler_ = 0;
};

} // namespace lobby
