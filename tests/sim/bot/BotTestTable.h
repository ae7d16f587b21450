#pragma once

#include <initializer_list>

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace sim::test {

inline F64 D(const char* text) { return F64::FromDecimal4(text); }
inline F64Vec2 V(const char* x, const char* y) { return F64Vec2(D(x), D(y)); }

// A table with no rack: tests lay out exactly the balls they need.
class BotTestTable : public PoolGameManager {
public:
    BotTestTable() : PoolGameManager("Tutorial") {}

    PoolBall* Add(int id, F64Vec2 pos) {
        PoolBall* b = CreateBall(id, F64Vec3(pos.x(), pos.y(), F64()));
        balls.push_back(b);
        allBalls.push_back(b);
        if (id == 0) {
            cueBall = b;
        }
        if (id == 8) {
            ball8 = b;
        }
        return b;
    }
};

} // namespace sim::test
