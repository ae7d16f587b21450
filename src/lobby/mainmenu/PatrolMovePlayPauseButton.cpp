/*
 * Turns clicks on one button into play, pause and resume of the lobby effect's patrol, and
 * repaints the button to match. Patrol finds the mover through the spawn-point marker and caches
 * it, Toggle changes its state, and RefreshVisuals reads that state back. Code that changes the
 * patrol by another route has to call RefreshVisuals itself.
 */
#include "lobby/mainmenu/PatrolMovePlayPauseButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "foundation/widgets/PatrolMove.h"
#include "lobby/mainmenu/VFXSpawnPointMainMenu.h"

namespace lobby {

void PatrolMovePlayPauseButton::Start() {
    MyButton::Start();
    AddListener([this] { Toggle(); });
    RefreshVisuals();
}

foundation::PatrolMove* PatrolMovePlayPauseButton::Patrol() {
    // The cache counts only while the reference is still set; otherwise the marker is looked up
    // again, so an effect that appears later is found.
    if (_resolved && _patrol) {
        return _patrol.Get();
    }
    _resolved = false;
    if (auto* spawn = engine::GameObject::FindObjectOfType<VFXSpawnPointMainMenu>()) {
        _patrol = engine::Ref<foundation::PatrolMove>(spawn->GetGameObject()->GetComponent<foundation::PatrolMove>());
        _resolved = static_cast<bool>(_patrol);
    }
    return _patrol.Get();
}

void PatrolMovePlayPauseButton::Toggle() {
    foundation::PatrolMove* patrol = Patrol();
    if (!patrol) {
        engine::Log::Warning("[PatrolMovePlayPauseButton] No PatrolMove found on the VFXSpawnPointMainMenu object.");
        return;
    }
    if (patrol->IsPlaying()) {
        patrol->Pause();
    } else if (patrol->IsPaused()) {
        patrol->Resume();
    } else {
        patrol->Play();
    }
    RefreshVisuals();
}

void PatrolMovePlayPauseButton::RefreshVisuals() {
    foundation::PatrolMove* patrol = Patrol();
    const bool stopped = !patrol || !patrol->IsPlaying();
    if (!_stateImage) {
        return;
    }
    // A missing sprite leaves the old picture in place, while the colour below still changes.
    if (const engine::SpritePtr& sprite = stopped ? _playSprite : _pauseSprite) {
        _stateImage->sprite = sprite;
    }
    _stateImage->color = stopped ? _playColor : _pauseColor;
}

} // namespace lobby
