#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Canvas;
class Image;
} // namespace engine

namespace Zolt::UI::Controller {

class IUserInterface;

// The dim backdrop behind pages: placed directly under each page that wants it; a tap on it closes the current
// page when that page may be closed by the back input.
class UIOverlay : public engine::Behaviour {
public:
    engine::Ref<engine::Image> overlay;
    engine::Ref<engine::Button> overlayButton;
    engine::Ref<engine::Canvas> mCanvas;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDialogOpen(IUserInterface* page);
    void OnScreenClear();
    engine::HandlerId open_ = 0, clear_ = 0;
};

} // namespace Zolt::UI::Controller
