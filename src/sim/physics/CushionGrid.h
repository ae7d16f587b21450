#pragma once

#include <cstdint>
#include <vector>

#include "sim/math/F64Vec2.h"
#include "sim/math/F64Vec4.h"

namespace sim {

// Which cushion segments a ball centre can be near: for every cell of a coarse grid over the rails, the
// segments whose bounding box grown by `near` reaches into the cell. The scan of a ball then visits only
// those, in segment order, and still applies its own box test, so it chooses exactly what a scan of all
// segments chooses.
class CushionGrid {
public:
    CushionGrid(const std::vector<F64Vec4>& rails, int64_t near);

    // The grid answers only for these rails and this reach (at most 64 segments).
    bool Serves(const std::vector<F64Vec4>& rails, int64_t near) const {
        return usable && near == near_ && rails == rails_;
    }
    // Bit k set: segment k may be within reach of p. Zero off the grid, where no grown box reaches.
    uint64_t Candidates(F64Vec2 p) const {
        if (p.RawX < x0 || p.RawX > x1 || p.RawY < y0 || p.RawY > y1) {
            return 0;
        }
        const int64_t cx = (p.RawX - x0) >> kCellShift;
        const int64_t cy = (p.RawY - y0) >> kCellShift;
        return cells[static_cast<size_t>(cy * nx + cx)];
    }

private:
    static constexpr int kCellShift = 28; // cells of 1/16 m

    std::vector<F64Vec4> rails_;
    int64_t near_ = 0;
    bool usable = false;
    int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int64_t nx = 0;
    std::vector<uint64_t> cells;
};

} // namespace sim
