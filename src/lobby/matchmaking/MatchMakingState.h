#pragma once

namespace Morvix::UI::MatchMaking {

// Where the player's matchmaking stands on the versus page.
enum class MatchMakingState { FREE = 0, MAKING = 1, PENDING = 2, STARTED = 3, CANCELED = 4, ERROR = 5, TIMEOUT = 6 };

} // namespace Morvix::UI::MatchMaking
