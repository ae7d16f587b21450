#pragma once

namespace engine {
class GameObject;
}

namespace hud {

class FingerHintCoordinator;

// The tutorial HUD's finger hints: one finger per gesture over the part of the screen it works (the table, the
// wheel, the spin control, the power bar), with the mouse's button or wheel beside it on the desktop, and the
// coordinator with the shipped sequences. Made under the HUD's canvas object.
FingerHintCoordinator* CreateFingerHints(engine::GameObject* hudRoot);

} // namespace hud
