#pragma once

#include "engine/task/Task.h"

namespace Kavo::Navigation::Routing {

// The menu music as navigation and screens drive it.
class IMusicPlayer {
public:
    virtual ~IMusicPlayer() = default;
    virtual engine::Task<void> PlayMenuMusic() = 0;
    virtual engine::Task<void> StopMusic() = 0;
    virtual void SetMute(bool muted) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void DuckVolume(float volume) = 0;
    virtual void RestoreVolume() = 0;
};

} // namespace Kavo::Navigation::Routing
