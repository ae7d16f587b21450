/*
 * Turns the outcome of a finished shot into changes of the shared PoolGameManager, which holds all
 * state between calls. HandleEndTurn reads what the shot left there (pocketed balls, first ball
 * hit, cushion flag, called pocket), then either ends the match or settles foul and turn and
 * resets those inputs. On the way Decide hands out the groups of an open table and
 * CheckForPlayersReaching8 moves players on to the black.
 */
#include "sim/rules/PoolTurnResolver.h"

#include <algorithm>

#include "sim/game/PoolGameManager.h"

namespace sim {

namespace {

bool HasKind(const std::vector<PoolBall*>& balls, ColorType kind) {
    return std::any_of(balls.begin(), balls.end(), [kind](const PoolBall* b) { return b->colorType == kind; });
}

} // namespace

// Compares addresses, so turnPlayer must point into gm.players. With fewer than two players it
// returns turnPlayer itself, hence the `other != shooter` tests in the callers.
PoolPlayer* PoolTurnResolver::Opponent() const {
    if (gm.players.size() < 2 || gm.turnPlayer == nullptr) {
        return gm.turnPlayer;
    }
    return gm.turnPlayer == &gm.players[0] ? &gm.players[1] : &gm.players[0];
}

void PoolTurnResolver::PassTurn() { gm.turnPlayer = Opponent(); }

void PoolTurnResolver::HandleEndTurn() {
    auto& pocketed = gm.turnPocketedBalls;
    const size_t before = pocketed.size();
    // Must precede the search for the black, since erasing invalidates iterators. Balls {0, 3}
    // become {3}: the shorter list is the sign of a scratch.
    pocketed.erase(std::remove_if(pocketed.begin(), pocketed.end(), [](const PoolBall* b) { return b->Id == 0; }),
                   pocketed.end());
    const bool scratch = pocketed.size() != before;
    const auto black = std::find_if(pocketed.begin(), pocketed.end(), [](const PoolBall* b) { return b->Id == 8; });
    const bool blackDown = black != pocketed.end();
    const PoolBall* first = gm.firstHitBall;
    const ColorType group = gm.turnPlayer != nullptr ? gm.turnPlayer->colorType : ColorType::Open;

    // On shot 0 a potted black does not end the match and counts below like any other pocketed
    // ball.
    if (blackDown && gm.shotNumber != 0) {
        gm.state = "GameOver";
        const int called = gm.declaredPocket;
        // With pocket 2 called, the black in pocket 2 wins and in pocket 4 loses; -1 accepts every
        // pocket.
        const bool shooterWins = first != nullptr && !scratch && first->Id == 8 && group == ColorType::Black &&
                                 (called == -1 || called == (*black)->pocketNumber);
        const PoolPlayer* winner = shooterWins ? gm.turnPlayer : Opponent();
        if (winner != nullptr) {
            gm.winner = winner->index;
        }
        return; // turn, ball in hand, call, pocketed list and flags stay as they are
    }

    gm.declaredPocket = -1;
    const bool firstMatches = first != nullptr && first->colorType == group;
    if (pocketed.empty()) {
        // A Solids shooter who meets a stripe first fouls; on an open table either group may be
        // hit first, but a cushion contact is still needed.
        const bool foul = scratch || first == nullptr || (group != ColorType::Open && !firstMatches) ||
                          !gm.BallcollidedToWall;
        if (foul) {
            gm.ballInHand = true;
        }
        PassTurn();
    } else {
        if (gm.state == "OpenTable") {
            if (!scratch) {
                Decide();
            } else {
                gm.ballInHand = true;
                PassTurn();
            }
        } else if (gm.state == "Decided") {
            if (!scratch && firstMatches && HasKind(pocketed, group)) {
                // the shooter stays
            } else if (scratch || !firstMatches) {
                gm.ballInHand = true;
                PassTurn();
            } else {
                // Own group hit first but only other balls dropped: the turn passes without ball
                // in hand.
                PassTurn();
            }
        }
        // Runs after Decide so that freshly assigned groups are counted too.
        CheckForPlayersReaching8();
        pocketed.clear();
    }
    gm.firstHitBall = nullptr;
    gm.BallcollidedToWall = false;
}

void PoolTurnResolver::Decide() {
    if (gm.shotNumber == 0) {
        return; // the break leaves the table open
    }
    const auto& pocketed = gm.turnPocketedBalls;
    const bool anyGroupBall =
        std::any_of(pocketed.begin(), pocketed.end(), [](const PoolBall* b) { return b->Id < 8 || b->Id > 8; });
    if (!anyGroupBall) {
        return;
    }
    PoolPlayer* shooter = gm.turnPlayer;
    PoolPlayer* other = Opponent();
    // the first ball captured decides, even when both groups dropped
    const ColorType kind = pocketed.front()->colorType;
    if (shooter != nullptr && (kind == ColorType::Stripes || kind == ColorType::Solids)) {
        const ColorType otherKind = kind == ColorType::Stripes ? ColorType::Solids : ColorType::Stripes;
        shooter->colorType = kind;
        if (other != shooter) {
            other->colorType = otherKind;
        }
    }
    // Groups and state are set before the event, so its handlers see the decided table.
    gm.state = "Decided";
    gm.OnDecided.Raise();
}

void PoolTurnResolver::CheckForPlayersReaching8() {
    const auto cleared = [this](PoolPlayer* p) {
        if (p == nullptr) {
            return;
        }
        const ColorType g = p->colorType;
        // Counts the whole match, including balls potted before the groups were decided. Both
        // players are checked because a shot can drop the opponent's last ball.
        const auto count = std::count_if(gm.allPocketedBalls.begin(), gm.allPocketedBalls.end(),
                                         [g](const PoolBall* b) { return b->colorType == g; });
        if (count == 7) {
            p->colorType = ColorType::Black;
        }
    };
    PoolPlayer* shooter = gm.turnPlayer;
    PoolPlayer* other = Opponent();
    cleared(shooter);
    if (other != shooter) {
        cleared(other);
    }
}

// HandleEndTurn puts the call back to -1 after a shot that does not end the match, so a player on
// the black must call again for each shot.
bool PoolTurnResolver::ShouldDeclare() const {
    return gm.turnPlayer != nullptr && gm.turnPlayer->colorType == ColorType::Black && gm.declaredPocket == -1;
}

// Ask before HandleEndTurn, which empties the list unless the match ends.
bool PoolTurnResolver::FirstShot8BallPocket() const { return !gm.turnPocketedBalls.empty() && gm.shotNumber < 2; }

} // namespace sim
