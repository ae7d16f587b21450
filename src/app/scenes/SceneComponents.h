#pragma once

namespace app {

// Registers LoadSceneManager, the transition screens and the puzzle piece for templates (once).
void RegisterSceneComponents();

} // namespace app
