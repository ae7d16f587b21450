/*
 * Defines the value types that nest into three kinds of message: StateRoot wraps StateData, which
 * can carry a running match (MatchRoot) or one being made (MakingRoot), and CastRoot wraps one aim
 * update. Members are held by value, so copying a root copies its whole tree. An optional keeps
 * "not there" apart from zero or an empty list, and the defaulted comparisons keep that difference
 * too. DeepClone goes through the JSON binding, so a field added here has to be bound there as
 * well or the clone loses it.
 */
#pragma once
// The match as the server sends it, the shot as the client sends it, and the other payloads of the match
// socket. Plain data that the simulation reads; their JSON (the same on the socket, in the local database and in
// a deep copy) is bound in sim/state/InterfaceObjectsJson.h, target sim_state. Raw fixed-point values are plain
// int64 so they never meet floating point.

#include "sim/table/ColorType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

using sim::ColorType;

// The numbers are written out so that adding or reordering names cannot shift an existing value.
enum class MatchEndingCauseEnum : int { WINNER = 0, TURN_TIMEOUT = 1, WARMUP_TIMEOUT = 2, LEAVED = 3 };

struct PoolSkillProfile {
    float skillTargetSelection = 0;
    float skillPocketSelection = 0;
    float skillAiming = 0;
    float skillSpin = 0;
    float skillPower = 0;
    float skillPatternPlay = 0;
    float skillSafetyPlay = 0;
    float skillBankShot = 0;
    float skillKickShot = 0;
    float skillComboShot = 0;
    // Floats compare by IEEE rules: a profile holding NaN is unequal even to its own copy, and so
    // is every structure that contains it.
    bool operator==(const PoolSkillProfile&) const = default;
};

// Unlike the other payloads, a default object is not all zero: power and spin start with some
// jitter. Set them to 0 explicitly for none.
struct BotJitter {
    float aimJitterDegrees = 0;
    float powerJitter = 0.1f;
    float spinJitter = 0.15f;
    bool operator==(const BotJitter&) const = default;
};

struct Profile {
    std::string name;
    std::string avatar;
    std::string frame;
    std::string cue;
    int level = 0;
    bool isVip = false;
    std::string cueEffect;
    bool operator==(const Profile&) const = default;
};

struct UserStats {
    std::string id;
    std::string userId;
    int userNameChangeCount = 0;
    int coin = 0;
    int cash = 0;
    int xp = 0;
    int level = 0;
    // The same ten names as in PoolSkillProfile, but whole numbers here; copying from the floats
    // would drop the fraction (0.9 becomes 0).
    int skillTargetSelection = 0;
    int skillPocketSelection = 0;
    int skillAiming = 0;
    int skillSpin = 0;
    int skillPower = 0;
    int skillPatternPlay = 0;
    int skillSafetyPlay = 0;
    int skillBankShot = 0;
    int skillKickShot = 0;
    int skillComboShot = 0;
    int ballPocketedCount = 0;
    int blackBallPocketedCount = 0;
    int blackBallWrongPocketedCount = 0;
    int matchTotalCount = 0;
    int matchWinCount = 0;
    int matchLossCount = 0;
    int matchLeaveCount = 0;
    int matchWithBotCount = 0;
    int matchWithBotWinCount = 0;
    int table01TotalCount = 0;
    int table01WinCount = 0;
    int table02TotalCount = 0;
    int table02WinCount = 0;
    int table03TotalCount = 0;
    int table03WinCount = 0;
    int table04TotalCount = 0;
    int table04WinCount = 0;
    int table05TotalCount = 0;
    int table05WinCount = 0;
    int reportBanCount = 0;
    int reportCountAsReporter = 0;
    int reportCountAsReported = 0;
    bool operator==(const UserStats&) const = default;
};

struct UserClaimables {
    std::string id;
    std::string userId;
    std::string itemCategoryKey;
    std::string itemKey;
    std::string key;
    // An empty amount is not the same as an amount of 0, and the two compare unequal.
    std::optional<int> amount;
    std::string createdAt;
    std::string updatedAt;
    bool operator==(const UserClaimables&) const = default;
};

struct ConsumableUpdate {
    std::string id;
    std::string userId;
    std::string itemCategoryKey;
    std::string itemKey;
    std::string key;
    std::optional<int> amount;
    bool operator==(const ConsumableUpdate&) const = default;
};

struct TaskItemUpdate {
    std::string id;
    int level = 0;
    int target = 0;
    int progress = 0;
    bool isPassed = false;
    bool isClaimed = false;
    bool operator==(const TaskItemUpdate&) const = default;
};

struct TaskUpdate {
    std::string id;
    std::string userId;
    std::string type;
    std::string endsAt;
    std::optional<std::vector<TaskItemUpdate>> items;
    bool operator==(const TaskUpdate&) const = default;
};

struct ProgressNotifUpdate {
    std::string id;
    std::string userId;
    std::string type;
    std::string item;
    int from = 0;
    int to = 0;
    bool operator==(const ProgressNotifUpdate&) const = default;
};

// Each part is optional on its own, so an update can carry any subset. Test a part before reading
// it: an empty list is present, a missing one is not.
struct Updates {
    std::optional<UserStats> stats;
    std::optional<std::vector<UserClaimables>> claimables;
    std::optional<std::vector<ConsumableUpdate>> consumables;
    std::optional<std::vector<TaskUpdate>> tasks;
    std::optional<std::vector<ProgressNotifUpdate>> progressNotifs;

    // Returns a reference into this object, so the result must not outlive it or be taken from a
    // temporary.
    const std::optional<std::vector<UserClaimables>>& Claimables() const { return claimables; }
    bool operator==(const Updates&) const = default;
};

struct PlayerObjectiveProgress {
    std::string id;
    float progress = 0;
    std::optional<bool> isPassed;
    int xp = 0;
    float progressPassed = 0;
    float progressTotal = 0;
    bool operator==(const PlayerObjectiveProgress&) const = default;
};

struct PlayerMatchObjectives {
    std::optional<std::vector<PlayerObjectiveProgress>> matchObjectives;
    bool operator==(const PlayerMatchObjectives&) const = default;
};

struct Player {
    std::string id;
    std::string sid;
    int index = 0;
    int usedExtraTime = 0;
    int score = 0;
    bool isReady = false;
    // Three states: unknown, false and true. Testing the optional alone only asks whether a value
    // is there, and succeeds for a stored false.
    std::optional<bool> isBot;
    std::optional<Profile> profile;
    std::optional<PoolSkillProfile> skills;
    std::optional<Updates> updates;
    std::string voiceChatToken;
    std::optional<PlayerMatchObjectives> matchObjectives;
    bool operator==(const Player&) const = default;
};

struct PoolShot {
    // Pockets are numbered from 0 and the turn rules use -1 for "no call", so the default 0 names
    // a real pocket.
    int declaredPocket = 0;
    int shotNumber = 0;
    // Raw values with 32 fraction bits, as in F64: 0.02 is 85899345. A trip through double would
    // round raw values above 2^53, which is 2097152 in table units.
    std::int64_t cueBallX = 0;
    std::int64_t cueBallY = 0;
    std::int64_t shotDirectionX = 0;
    std::int64_t shotDirectionY = 0;
    std::int64_t topSpin = 0;
    std::int64_t sideSpin = 0;
    int highlightedBallId = 0;
    int possiblePocketIndex = 0;
    std::optional<PoolSkillProfile> playerSkills;
    bool operator==(const PoolShot&) const = default;
};

struct PoolState {
    int declaredPocket = 0;
    int shotNumber = 0;
    ColorType p1Color = ColorType::Open;
    ColorType p2Color = ColorType::Open;
    std::string p1AttackFormation;
    std::string p1DefenseFormation;
    int p1Country = 0;
    std::string p2AttackFormation;
    std::string p2DefenseFormation;
    int p2Country = 0;
    bool firstShot = false;
    int p1Score = 0;
    int p2Score = 0;
    std::string tableType;
    // Nothing in the type ties this list to the two position lists below, so check that all are
    // present and long enough before indexing them together.
    std::optional<std::vector<int>> onTableBalls;
    std::optional<std::vector<std::int64_t>> ballPositionsX;
    std::optional<std::vector<std::int64_t>> ballPositionsY;
    std::optional<std::vector<int>> pocketedBalls;
    std::optional<PoolShot> lastPerformedMove;
    std::optional<PoolShot> moveToPerform;
    bool ballInHand = false;
    bool operator==(const PoolState&) const = default;
};

struct MatchRoot {
    bool isValid = false;
    bool forceRetry = false;
    std::string tournamentId;
    std::string tournamentMatchId;
    std::string matchId;
    std::string game;
    std::string gameType;
    float amount = 0;
    std::string gameTypeTable;
    std::optional<int> whoIsOnBonus;
    std::string friendId;
    std::string status;
    std::string statusRecall;
    std::optional<std::vector<Player>> players;
    // Index 0 is a valid value, so absence has to be tested on the optional and not by comparing
    // with 0.
    std::optional<int> firstPlayer;
    std::optional<int> whoPlayed;
    std::optional<int> nowPlaying;
    int setFormationDuration = 0;
    std::optional<float> warmUpDuration;
    float turnDuration = 0;
    float extraTime = 0;
    // Timestamps are int64 while durations are float: a float holds consecutive whole numbers
    // exactly only up to 16777216.
    std::optional<std::int64_t> createdAt;
    std::optional<float> moveTime;
    std::optional<std::int64_t> updatedAt;
    std::optional<std::int64_t> turnStartedAt;
    std::optional<std::int64_t> startedAt;
    bool allPlayersAreReady = false;
    std::optional<int> winner;
    std::optional<BotJitter> jitter;
    // Not optional, and the default is WINNER, so this field alone does not show that a match has
    // ended.
    MatchEndingCauseEnum endCause = MatchEndingCauseEnum::WINNER;
    std::optional<PoolState> state;
    bool operator==(const MatchRoot&) const = default;
};

struct MakingRoot {
    std::string tournamentId;
    std::string makingId;
    std::string status;
    float amount = 0;
    std::int64_t index = 0;
    std::string game;
    std::string gameType;
    std::string userId;
    std::string sessionId;
    std::optional<std::vector<Player>> players;
    bool operator==(const MakingRoot&) const = default;
};

struct StateData {
    std::string userId;
    std::string sessionId;
    std::string socketId;
    std::optional<std::vector<std::string>> rooms;
    std::string status;
    // The match and the making below are independent: the type allows both, either or neither.
    std::optional<MatchRoot> match;
    std::optional<MakingRoot> making;
    bool operator==(const StateData&) const = default;
};

struct StateRoot {
    std::string event;
    std::string tag;
    int code = 0;
    std::string status;
    std::string message;
    std::string error;
    std::optional<StateData> data;
    bool operator==(const StateRoot&) const = default;
};

// Base of the aim stream's payloads.
struct GameCast {
    // Needed although there is nothing to compare: PoolCast's defaulted comparison includes its
    // base and would be deleted without it. Two casts compared as GameCast are always equal.
    bool operator==(const GameCast&) const = default;
};

// There is no virtual destructor, so never delete one through a GameCast pointer. Copying one into
// a GameCast drops all its fields.
struct PoolCast : GameCast {
    std::string castType;
    int ballIndex = 0;
    int declaredPocket = 0;
    // Spin and aim are floats here, unlike the raw int64 values of PoolShot. A float keeps 24
    // significant bits, so these cannot reproduce a shot's raw values exactly.
    float spinX = 0;
    float spinY = 0;
    float aimDirectionX = 0;
    float aimDirectionY = 0;
    // The X and Y lists are separate optionals; a reader that pairs them must check both for
    // presence and length.
    std::optional<std::vector<float>> aimDirectionsX;
    std::optional<std::vector<float>> aimDirectionsY;
    std::optional<std::vector<float>> cueBallPositionsX;
    std::optional<std::vector<float>> cueBallPositionsY;
    std::optional<std::vector<int>> positions;
    std::optional<std::vector<int>> heights;
    bool operator==(const PoolCast&) const = default;
};

struct CastRoot {
    std::string matchId;
    std::string userId;
    // Typed as PoolCast rather than GameCast, so the value is stored whole.
    std::optional<PoolCast> data;
    bool operator==(const CastRoot&) const = default;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets

namespace GameSockets = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets;
