#include "sim/state/InterfaceObjects.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

void Updates::PoolJsonWriteExtra(pool::json::Json& object) const { object["Claimables"] = pool::json::ToJson(claimables); }

MatchRoot DeepClone(const MatchRoot& root) {
    // Through the value tree rather than text, so floats that text cannot hold (NaN) survive too.
    auto copy = pool::json::Read<MatchRoot>(pool::json::ToJson(root));
    return copy.Ok() ? std::move(copy).Value() : root;
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
