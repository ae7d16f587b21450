#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "foundation/dialogs/MyButton.h"

namespace engine {
class Image;
}
namespace foundation {
class PatrolMove;
}

namespace lobby {

// Plays, pauses and resumes the lobby effect's patrol, showing the play picture while it is stopped.
class PatrolMovePlayPauseButton : public Zolt::UI::Controller::Example::MyButton {
public:
    engine::Ref<engine::Image> _stateImage;
    engine::SpritePtr _playSprite;
    engine::SpritePtr _pauseSprite;
    engine::Color _playColor = engine::Color::White();
    engine::Color _pauseColor = engine::Color::White();
    engine::Ref<foundation::PatrolMove> _patrol;
    bool _resolved = false;

    foundation::PatrolMove* Patrol();
    void Toggle();
    void RefreshVisuals();

protected:
    void Start() override;
};

} // namespace lobby
