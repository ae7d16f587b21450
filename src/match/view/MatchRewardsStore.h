#pragma once

#include "sim/state/InterfaceObjects.h"

namespace match {

// What a finished match gives the local player to claim (claimables and progress notices) joins the stored ones,
// merged by id, so the inbox the lobby opens after the match lists them before the next profile reply comes.
void StoreMatchRewards(const Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets::Updates&
                           updates);

} // namespace match
