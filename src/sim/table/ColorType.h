#pragma once

namespace sim {

// A ball's kind (White, Black, Solids, Stripes) and a player's group (Open, Solids, Stripes, Black).
// `PoolBall::ColorType` names this same type.
enum class ColorType : int { Open = 0, White = 1, Black = 2, Solids = 3, Stripes = 4 };

} // namespace sim
