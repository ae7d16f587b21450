#include "match/view/IMatchHUD.h"

namespace match {

namespace {
// Filled once per process by the HUD's registration; it outlives every scene.
IMatchHUD* filled = nullptr;
} // namespace

IMatchHUD* IMatchHUD::Filled() { return filled; }

void IMatchHUD::Fill(IMatchHUD* hud) { filled = hud; }

} // namespace match
