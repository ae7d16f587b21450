#pragma once

namespace engine {
class GameObject;
}
namespace match {
class GameplayModel;
}

namespace hud {

// Places the match HUD on the match canvas and hands its parts to the model: the two ball racks, the stake, the
// leave, emote and sentence buttons with their pickers, the speech bubbles and emote anchors with their listeners,
// the waiting cover and the objectives panel. The HUD itself goes on `hudObject`.
void BuildMatchHUD(match::GameplayModel& model, engine::GameObject* canvas, engine::GameObject* hudObject);

} // namespace hud
