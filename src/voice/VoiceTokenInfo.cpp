/*
 * Formats a token record as one line, where an empty Token or ServerUrl shows only through
 * IsValid().
 */
#include "voice/VoiceTokenInfo.h"

#include "base/Format.h"

namespace Morvix::MorvixApp::Network::Voice {

std::string VoiceTokenInfo::ToString() const {
    return base::Format("VoiceTokenInfo(room={0}, identity={1}, match={2}, valid={3})", RoomName, Identity, MatchId,
                        IsValid());
}

} // namespace Morvix::MorvixApp::Network::Voice
