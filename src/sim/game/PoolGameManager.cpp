/*
 * Holds the table and drives it: builds balls, pockets and cushions, loads layouts and match
 * states, and advances play by one fixed step per Update. A strike sets onShot; the following
 * steps move the balls, note the first ball hit and call the turn resolver once movement stops.
 * ownedBalls keeps the balls alive, while allBalls (the current set), balls (those in play) and
 * ballsInRack (those put away) hold plain pointers to them. LoadMatchState reuses existing balls,
 * so a rack or a layout must come first.
 */
#include "sim/game/PoolGameManager.h"

#include <algorithm>
#include <array>

#include "sim/math/SimpleRandom.h"
#include "sim/table/CushionSegments.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {
using C = PoolConstants;

bool ById(const PoolBall* a, const PoolBall* b) { return a->Id < b->Id; }

template <class T> bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes every occurrence and does nothing when the item is absent, so callers need not check
// first.
template <class T> void Erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

base::Error Fail(std::string message) { return {{}, std::move(message)}; }

// A missing list counts as size 0, so the size checks in LoadMatchState catch absent lists as well
// as short ones.
template <class T> size_t SizeOf(const std::optional<std::vector<T>>& list) { return list ? list->size() : 0; }

const std::vector<int64_t> kNoPositions;

// Returns a reference, so the fallback has to be an object that outlives the call, not a
// temporary.
const std::vector<int64_t>& OrNone(const std::optional<std::vector<int64_t>>& list) {
    return list ? *list : kNoPositions;
}
} // namespace

PoolGameManager::PoolGameManager(std::string_view mode) {
    declaredPocket = -1;
    BuildPockets();
    // A tutorial table starts without a rack; its balls come later from
    // InitializeBallsForTutorial.
    if (mode != "Tutorial") {
        BuildRack();
    }
    BuildCushions();
    declaredPocket = -1;
    ballInHand = true;
    shotNumber = 0;
    lastStrike.reset();
    state = "OpenTable";
    botPlanner = std::make_unique<PoolBotPlanner>(*this);
}

PoolGameManager::~PoolGameManager() = default;

PoolBall* PoolGameManager::CreateBall(int id, F64Vec3 position) {
    // The ball lives on the heap, so its address stays valid when ownedBalls grows. A new layout
    // does not empty ownedBalls, so pointers to earlier balls stay valid too.
    ownedBalls.push_back(std::make_unique<PoolBall>(id, position, C::BALL_RADIUS, this));
    return ownedBalls.back().get();
}

base::Result<void> PoolGameManager::InitializeBallsFromLayout(const std::vector<int>& ids,
                                                              const std::vector<int64_t>& xs,
                                                              const std::vector<int64_t>& ys) {
    if (ids.empty()) {
        return Fail("layout has no balls");
    }
    if (xs.size() < ids.size() || ys.size() < ids.size()) {
        return Fail("layout has fewer positions than balls");
    }
    // Both size checks are done by now, so a rejected layout leaves the old table untouched.
    balls.clear();
    ballsInRack.clear();
    allBalls.clear();
    // A new layout is a new table: nothing of a shot played on the old balls (a ball hit first, balls pocketed,
    // a shot still running) may reach the verdict of the next shot.
    turnPocketedBalls.clear();
    allPocketedBalls.clear();
    firstHitBall = nullptr;
    onShot = false;
    BallcollidedToWall = false;
    // The first entry becomes the cue ball with id 0, whatever ids[0] holds.
    cueBall = CreateBall(0, F64Vec3(xs[0], ys[0], 0));
    balls.push_back(cueBall);
    for (size_t i = 1; i < ids.size(); ++i) {
        // The first entry of a repeated id wins: {0, 3, 3, 8} creates balls 0, 3 and 8, with ball
        // 3 at the second position.
        const bool present = std::any_of(balls.begin(), balls.end(), [&](const PoolBall* b) { return b->Id == ids[i]; });
        if (!present) {
            balls.push_back(CreateBall(ids[i], F64Vec3(xs[i], ys[i], 0)));
        }
    }
    std::stable_sort(balls.begin(), balls.end(), ById);
    const auto eight = std::find_if(balls.begin(), balls.end(), [](const PoolBall* b) { return b->Id == 8; });
    ball8 = eight == balls.end() ? nullptr : *eight;
    allBalls = balls;
    return {};
}

PoolBall* PoolGameManager::FindBall(int id) const {
    // Searches allBalls rather than balls, so a pocketed ball is found too; LoadMatchState needs
    // that to bring one back into play.
    const auto it = std::find_if(allBalls.begin(), allBalls.end(), [id](const PoolBall* b) { return b->Id == id; });
    return it == allBalls.end() ? nullptr : *it;
}

base::Result<void> PoolGameManager::InitializeBallsForTutorial(const GameSockets::MatchRoot& m) {
    if (!m.state || !m.state->onTableBalls) {
        return Fail("layout: the match has no table (state.onTableBalls)");
    }
    const GameSockets::PoolState& s = *m.state;
    // Missing coordinate lists are passed on as empty ones, which the layout's size check then
    // rejects.
    return InitializeBallsFromLayout(*s.onTableBalls, OrNone(s.ballPositionsX), OrNone(s.ballPositionsY));
}

base::Result<void> PoolGameManager::InitializeBallsForTraining(const GameSockets::MatchRoot& m) {
    return InitializeBallsForTutorial(m);
}

base::Result<void> PoolGameManager::LoadMatchState(const GameSockets::MatchRoot& m) {
    // Everything that can fail is checked before the first change, so a bad state leaves the table as it was.
    if (!m.state) {
        return Fail("match state: the match has no table (state is null)");
    }
    const GameSockets::PoolState& s = *m.state;
    if (!s.onTableBalls) {
        return Fail("match state: state.onTableBalls is null");
    }
    const std::vector<int>& onTable = *s.onTableBalls;
    if (SizeOf(s.ballPositionsX) < onTable.size() || SizeOf(s.ballPositionsY) < onTable.size()) {
        return Fail("match state: " + std::to_string(onTable.size()) + " balls on the table but " +
                    std::to_string(SizeOf(s.ballPositionsX)) + " x and " + std::to_string(SizeOf(s.ballPositionsY)) +
                    " y positions");
    }
    // Loading creates no balls, so each id on the table must already exist in the current set.
    for (size_t i = 0; i < onTable.size(); ++i) {
        if (FindBall(onTable[i]) == nullptr) {
            return Fail("match state: onTableBalls[" + std::to_string(i) + "] = " + std::to_string(onTable[i]) +
                        " matches no ball");
        }
    }
    if (SizeOf(m.players) < 2) {
        return Fail("match state: " + std::to_string(SizeOf(m.players)) + " players, two are needed");
    }
    const GameSockets::Player& p1 = (*m.players)[0];
    const GameSockets::Player& p2 = (*m.players)[1];
    if (!m.nowPlaying) {
        return Fail("match state: nowPlaying has no value");
    }
    if (*m.nowPlaying != p1.index && *m.nowPlaying != p2.index) {
        return Fail("match state: nowPlaying " + std::to_string(*m.nowPlaying) + " matches neither player (" +
                    std::to_string(p1.index) + ", " + std::to_string(p2.index) + ")");
    }

    // The state is a table at rest between two shots. A shot still running here, or what the last shot left for
    // its verdict (the ball hit first, this turn's pocketed balls, a rail touched; kept after a shot that ended
    // the game), must not decide the next turn.
    onShot = false;
    firstHitBall = nullptr;
    turnPocketedBalls.clear();
    BallcollidedToWall = false;
    for (PoolBall* ball : allBalls) {
        ball->Velocity = F64Vec3();
        ball->RotationSpeed = F64Vec3();
    }
    // the old players stay alive until the turn player is set: pocketed-event handlers may still read it
    const std::vector<PoolPlayer> previousPlayers = std::move(players);
    // Both players stay Open while the listed balls are pocketed below; their colours are set from
    // the state after that.
    players = {PoolPlayer(ColorType::Open, p1.profile, p1.index, p1.isBot),
               PoolPlayer(ColorType::Open, p2.profile, p2.index, p2.isBot)};
    for (size_t i = 0; i < onTable.size(); ++i) {
        PoolBall* ball = FindBall(onTable[i]);
        ball->IsPocketed = false;
        ball->onHole = false;
        ball->Position = F64Vec3((*s.ballPositionsX)[i], (*s.ballPositionsY)[i], 0);
        ball->pocketPos = F64Vec3();
        Erase(ballsInRack, ball);
        // A ball coming back into play goes to the end, not to its place by id: live {0, 1, 3}
        // with ball 2 returning becomes {0, 1, 3, 2}.
        if (!Contains(balls, ball)) {
            balls.push_back(ball);
        }
    }
    allPocketedBalls.clear();
    if (s.pocketedBalls) {
        // This pass runs second, so an id named in both lists ends up pocketed. Unknown ids are
        // skipped here, while on the table they fail the load.
        for (int id : *s.pocketedBalls) {
            PoolBall* ball = FindBall(id);
            if (ball == nullptr) {
                continue;
            }
            // A ball already pocketed is not pocketed a second time, but it still enters the lists
            // below.
            if (!ball->IsPocketed) {
                ball->Pocket(F64Vec3(), -1, "LoadMatchState");
            }
            allPocketedBalls.push_back(ball);
            Erase(balls, ball);
            if (!Contains(ballsInRack, ball)) {
                ballsInRack.push_back(ball);
            }
        }
    }
    // Points into the players vector, so it must be set again whenever that vector is replaced or
    // reallocated. The old players are freed only when this method returns.
    turnPlayer = *m.nowPlaying == players[0].index ? &players[0] : &players[1];
    state = s.tableType;
    shotNumber = s.shotNumber;
    lastStrike.reset();
    declaredPocket = s.declaredPocket;
    players[0].colorType = s.p1Color;
    players[1].colorType = s.p2Color;
    ballInHand = s.ballInHand;
    winner = m.winner;
    // The end-of-turn block needs onShot, which was cleared above, so this step leaves the loaded
    // shotNumber alone.
    Update();
    return {};
}

void PoolGameManager::Update() {
    const F64 dt = C::PHYSICS_TIMESTEP;
    shotCleanup.BallInHandUpdate();
    // The search reads no remaining time and raises no event, so each ball's whole step may be set after it.
    const std::vector<CollisionInfo>& contacts = physics.FindFutureCollisions(dt);
    if (contacts.empty()) {
        for (PoolBall* ball : balls) {
            ball->frameRemainingTime = dt;
            ball->Update(dt);
        }
    } else {
        for (PoolBall* ball : balls) {
            ball->frameRemainingTime = dt;
        }
        // Both balls of every contact are told before any ball advances, so these calls see the
        // positions from the start of the step.
        for (const CollisionInfo& c : contacts) {
            c.ballA->Collision(CollisonType::Ball);
            c.ballB->Collision(CollisonType::Ball);
        }
        for (const CollisionInfo& c : contacts) {
            // Only the cue ball's first contact is kept. With two in the same step, the earlier
            // one in the list wins.
            if (c.ballA->Id == 0 && firstHitBall == nullptr) {
                firstHitBall = c.ballB;
            } else if (c.ballB->Id == 0 && firstHitBall == nullptr) {
                firstHitBall = c.ballA;
            }
            // a ball in several contacts advances once per contact, by that contact's whole time
            c.ballA->Update(c.collisionTime);
            c.ballB->Update(c.collisionTime);
        }
        // Runs between the two advances: the balls have been moved by their contact times, and
        // what is left of the step must use the velocities after the impact.
        physics.ResolveCollisions();
        for (PoolBall* ball : balls) {
            ball->Update(ball->frameRemainingTime); // zero or less when contacts used the step up
        }
    }
    pocketing.CheckPockets();
    physics.ResolveBoundaryCollisions(dt);
    pocketing.ResolveHoleGravity(dt);
    physics.PushBallsApart();

    // A pocketed cue ball holds back the end of the turn until its IsPocketed flag is cleared,
    // even when nothing moves.
    if (onShot && shotCleanup.isNoMovement() && cueBall != nullptr && !cueBall->IsPocketed) {
        // Cleared first, so one strike ends one turn although the table stays at rest in the
        // following steps.
        onShot = false;
        // Recorded before the resolver runs, while the list still holds this turn's balls.
        lastTurnAnyPocketed = !turnPocketedBalls.empty();
        turnResolver.HandleEndTurn();
        // Raised between the two calls: the resolver still works with the number of the shot just
        // played, and OnTurnEnd handlers see the next one.
        shotNumber += 1;
        OnTurnEnd.Raise();
    }
}

void PoolGameManager::StrikeCueBall(F64Vec2 shotDirection, F64 topSpin, F64 sideSpin) {
    if (cueBall == nullptr) {
        return;
    }
    // Taken before ApplyShot, so the record holds the spot the shot started from.
    lastStrike = Strike{cueBall->Position, shotDirection, topSpin, sideSpin};
    ballInHand = false;
    onShot = true;
    cueBall->ApplyShot(shotDirection, topSpin, sideSpin);
}

void PoolGameManager::PlaceCueBall(F64Vec3 position) {
    // Without ball in hand the call is silently ignored. The position is used as given, so a
    // caller wanting a legal spot gets it from TryCueBallNonOverlapping first.
    if (ballInHand && cueBall != nullptr && !cueBall->IsPocketed) {
        cueBall->Position = position;
    }
}

bool PoolGameManager::TryCueBallNonOverlapping(F64Vec3 mousePos, F64Vec2& newPos) {
    // mousePos is this method's own copy, so the clamped wish is dropped and the caller gets only
    // newPos.
    return placement.TryCueBallNonOverlapping(mousePos, newPos);
}

bool PoolGameManager::IsAllIn() const {
    // True for an empty list as well.
    return std::all_of(balls.begin(), balls.end(), [](const PoolBall* b) { return b->IsPocketed || b->BallInTable(); });
}

void PoolGameManager::BuildPockets() {
    // Pocket centres lie outside the table edge. With a pocket radius of 0.06, corner centres are
    // 0.03 beyond it on both axes, and middle ones 0.03 + 0.025 = 0.055 beyond it with a radius of
    // 0.045.
    const F64 hy = C::TABLE_HEIGHT / 2 + C::POCKET_RADIUS / 2;
    const F64 hx = C::TABLE_WIDTH / 2 + C::POCKET_RADIUS / 2;
    const F64 middleShift = F64::FromDecimal4("0.025");
    const F64 middleRadius = C::POCKET_RADIUS * F64::FromDecimal4("0.75");
    // The third component is the pocket's radius, not a height. Corners take indices 0 to 3 and
    // the middle pockets 4 and 5.
    pocketPositions = {
        F64Vec3(-hx, hy, C::POCKET_RADIUS),
        F64Vec3(hx, hy, C::POCKET_RADIUS),
        F64Vec3(-hx, -hy, C::POCKET_RADIUS),
        F64Vec3(hx, -hy, C::POCKET_RADIUS),
        F64Vec3(F64(), hy + middleShift, middleRadius),
        F64Vec3(F64(), -hy - middleShift, middleRadius),
    };
}

void PoolGameManager::BuildRack() {
    cueBall = CreateBall(0, F64Vec3(-C::TABLE_WIDTH / 4, F64(), F64()));
    balls.push_back(cueBall);

    // Listed row by row from the apex. Rows of 1 to 5 balls use up exactly these 15 ids, and index
    // 4 puts the 8 in the middle of the third row.
    static constexpr std::array<int, 15> kRackOrder = {11, 7, 10, 6, 8, 1, 4, 3, 13, 5, 14, 2, 15, 9, 12};
    const F64 cos30 = F64::FromDecimal4("0.866");
    size_t next = 0;
    for (F64 a; a < 5; a += F64::One) {
        for (F64 b; b <= a; b += F64::One) {
            // Rows are 0.866 spacings apart and shifted by half a spacing, so neighbours in
            // adjacent rows are one spacing apart too. Row a = 2 gets y of -1, 0 and 1 spacings.
            F64 x = C::RACK_X_OFFSET + a * C::BALL_SPACING * cos30;
            F64 y = (b - a / F64::FromInt(2)) * C::BALL_SPACING;
            // The generator restarts for every ball, so the jitter is the same small shift everywhere.
            SimpleRandom jitter(1234);
            x += jitter.NextF64Int(0, 9) / 10000;
            y += jitter.NextF64Int(0, 9) / 10000;
            balls.push_back(CreateBall(kRackOrder[next++], F64Vec3(x, y, F64())));
        }
    }
    // After sorting, ids 0 to 15 stand at their own index in both lists.
    std::stable_sort(balls.begin(), balls.end(), ById);
    allBalls = balls;
    const auto eight = std::find_if(allBalls.begin(), allBalls.end(), [](const PoolBall* b) { return b->Id == 8; });
    ball8 = eight == allBalls.end() ? nullptr : *eight;
}

void PoolGameManager::BuildCushions() {
    const F64 r = C::BALL_RADIUS;
    const F64 halfW = C::TABLE_WIDTH / 2;
    const F64 halfH = C::TABLE_HEIGHT / 2;
    // The corners are pulled in by one radius, so the lines mark where a ball's centre is when its
    // edge meets the table edge.
    topLeft = F64Vec3(-halfW + r, halfH - r, F64());
    topRight = F64Vec3(halfW - r, halfH - r, F64());
    bottomLeft = F64Vec3(-halfW + r, -halfH + r, F64());
    bottomRight = F64Vec3(halfW - r, -halfH + r, F64());
    // Each entry is a segment as x1, y1, x2, y2, running clockwise from the top left: top, right,
    // bottom, left.
    hitBoundries = {
        F64Vec4(topLeft.x(), topLeft.y(), topRight.x(), topRight.y()),
        F64Vec4(topRight.x(), topRight.y(), bottomRight.x(), bottomRight.y()),
        F64Vec4(bottomRight.x(), bottomRight.y(), bottomLeft.x(), bottomLeft.y()),
        F64Vec4(bottomLeft.x(), bottomLeft.y(), topLeft.x(), topLeft.y()),
    };
}

} // namespace sim
