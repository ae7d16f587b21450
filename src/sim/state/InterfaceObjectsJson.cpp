#include "sim/state/InterfaceObjectsJson.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

void PoolJsonWriteExtra(const Updates& updates, pool::json::Json& object) {
    object["Claimables"] = pool::json::ToJson(updates.claimables);
}

MatchRoot DeepClone(const MatchRoot& root) {
    // Through the value tree rather than text, so floats that text cannot hold (NaN) survive too.
    auto copy = pool::json::Read<MatchRoot>(pool::json::ToJson(root));
    return copy.Ok() ? std::move(copy).Value() : root;
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
