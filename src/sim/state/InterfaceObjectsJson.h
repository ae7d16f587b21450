/*
 * Maps the match state records to JSON and back by naming, record by record, the members that take
 * part. The lists nest: MatchRoot names players and state, and a Player names updates, so one
 * write or read of a MatchRoot walks the whole tree. Writing an Updates has a second step,
 * PoolJsonWriteExtra, which adds a "Claimables" entry beside the listed members. DeepClone runs
 * over these same lists, so a member added to a record but not to its list is absent from the JSON
 * and is lost in a clone that goes through it.
 */
#pragma once
// The JSON of the match state records: the same on the match socket, in the local database and in a deep copy.
// Everything that reads or writes match states includes this header and links sim_state; the simulation itself
// sees only the plain records.

#include "json/Json.h"
#include "sim/state/InterfaceObjects.h"

namespace sim {
// Travels as its number: Solids is written as 3 and Stripes as 4, the values fixed in ColorType.h.
// Renumbering the enum would give states already stored or sent another meaning, so a new kind
// needs an unused number and a place in this list. The line stands in namespace sim because the
// enum is declared there, while the records live in the namespace below.
POOL_JSON_ENUM(ColorType, Number, Open, White, Black, Solids, Stripes)
} // namespace sim

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// Travels as its name, unlike ColorType: WINNER becomes the text "WINNER". Reordering the
// enumerators therefore leaves the JSON as it was, but renaming one changes what is written and
// makes the old text unknown to a reader. A new cause has to be added here as well as to the enum.
POOL_JSON_ENUM(MatchEndingCauseEnum, Name, WINNER, TURN_TIMEOUT, WARMUP_TIMEOUT, LEAVED)

POOL_JSON_RECORD(PoolSkillProfile, skillTargetSelection, skillPocketSelection, skillAiming, skillSpin, skillPower,
                 skillPatternPlay, skillSafetyPlay, skillBankShot, skillKickShot, skillComboShot)
POOL_JSON_RECORD(BotJitter, aimJitterDegrees, powerJitter, spinJitter)
POOL_JSON_RECORD(Profile, name, avatar, frame, cue, level, isVip, cueEffect)
POOL_JSON_RECORD(UserStats, id, userId, userNameChangeCount, coin, cash, xp, level, skillTargetSelection,
                 skillPocketSelection, skillAiming, skillSpin, skillPower, skillPatternPlay, skillSafetyPlay,
                 skillBankShot, skillKickShot, skillComboShot, ballPocketedCount, blackBallPocketedCount,
                 blackBallWrongPocketedCount, matchTotalCount, matchWinCount, matchLossCount, matchLeaveCount,
                 matchWithBotCount, matchWithBotWinCount, table01TotalCount, table01WinCount, table02TotalCount,
                 table02WinCount, table03TotalCount, table03WinCount, table04TotalCount, table04WinCount,
                 table05TotalCount, table05WinCount, reportBanCount, reportCountAsReporter, reportCountAsReported)
POOL_JSON_RECORD(UserClaimables, id, userId, itemCategoryKey, itemKey, key, amount, createdAt, updatedAt)
POOL_JSON_RECORD(ConsumableUpdate, id, userId, itemCategoryKey, itemKey, key, amount)
POOL_JSON_RECORD(TaskItemUpdate, id, level, target, progress, isPassed, isClaimed)
POOL_JSON_RECORD(TaskUpdate, id, userId, type, endsAt, items)
POOL_JSON_RECORD(ProgressNotifUpdate, id, userId, type, item, from, to)
POOL_JSON_RECORD(Updates, stats, claimables, consumables, tasks, progressNotifs)
POOL_JSON_RECORD(PlayerObjectiveProgress, id, progress, isPassed, xp, progressPassed, progressTotal)
POOL_JSON_RECORD(PlayerMatchObjectives, matchObjectives)
POOL_JSON_RECORD(Player, id, sid, index, usedExtraTime, score, isReady, isBot, profile, skills, updates, voiceChatToken,
                 matchObjectives)
POOL_JSON_RECORD(PoolShot, declaredPocket, shotNumber, cueBallX, cueBallY, shotDirectionX, shotDirectionY, topSpin,
                 sideSpin, highlightedBallId, possiblePocketIndex, playerSkills)
POOL_JSON_RECORD(PoolState, declaredPocket, shotNumber, p1Color, p2Color, p1AttackFormation, p1DefenseFormation,
                 p1Country, p2AttackFormation, p2DefenseFormation, p2Country, firstShot, p1Score, p2Score, tableType,
                 onTableBalls, ballPositionsX, ballPositionsY, pocketedBalls, lastPerformedMove, moveToPerform,
                 ballInHand)
POOL_JSON_RECORD(MatchRoot, isValid, forceRetry, tournamentId, tournamentMatchId, matchId, game, gameType, amount,
                 gameTypeTable, whoIsOnBonus, friendId, status, statusRecall, players, firstPlayer, whoPlayed,
                 nowPlaying, setFormationDuration, warmUpDuration, turnDuration, extraTime, createdAt, moveTime,
                 updatedAt, turnStartedAt, startedAt, allPlayersAreReady, winner, jitter, endCause, state)
POOL_JSON_RECORD(MakingRoot, tournamentId, makingId, status, amount, index, game, gameType, userId, sessionId, players)
POOL_JSON_RECORD(StateData, userId, sessionId, socketId, rooms, status, match, making)
POOL_JSON_RECORD(StateRoot, event, tag, code, status, message, error, data)
POOL_JSON_RECORD(PoolCast, castType, ballIndex, declaredPocket, spinX, spinY, aimDirectionX, aimDirectionY,
                 aimDirectionsX, aimDirectionsY, cueBallPositionsX, cueBallPositionsY, positions, heights)
POOL_JSON_RECORD(CastRoot, matchId, userId, data)

// Stored copies carry the read-only view of the claimables under its own key; reading ignores it.
void PoolJsonWriteExtra(const Updates& updates, pool::json::Json& object);

// Write, then read back: a copy that shares nothing with the original.
MatchRoot DeepClone(const MatchRoot& root);

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
