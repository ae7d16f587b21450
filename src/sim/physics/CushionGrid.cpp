/*
 * Builds, once in the constructor, a table of bit masks telling which cushion segments' grown
 * boxes touch each square cell. The input is checked first, then the grid is fitted around all the
 * boxes, then the cells are filled. Rejected input leaves the grid unusable: Serves answers false,
 * and the initial empty bounds make Candidates return 0.
 */
#include "sim/physics/CushionGrid.h"

#include <algorithm>

namespace sim {

namespace {

struct Box {
    int64_t minX, maxX, minY, maxY;
};

// The segment's bounding box grown by near; the table's coordinates are far from the int64 limits.
Box Grown(const F64Vec4& s, int64_t near) {
    return {std::min(s.RawX, s.RawZ) - near, std::max(s.RawX, s.RawZ) + near, std::min(s.RawY, s.RawW) - near,
            std::max(s.RawY, s.RawW) + near};
}

constexpr int64_t kLimit = int64_t(1) << 40; // 256 m: rails beyond this are not a table

} // namespace

CushionGrid::CushionGrid(const std::vector<F64Vec4>& rails, int64_t near) : rails_(rails), near_(near) {
    // At most 64 segments, because a cell's mask has one bit for each.
    if (rails.empty() || rails.size() > 64 || near < 0 || near > kLimit) {
        return;
    }
    for (const F64Vec4& s : rails) {
        // With coordinates and near within 2^40, the grown boxes stay within 2^41 and cannot
        // overflow.
        for (int64_t v : {s.RawX, s.RawY, s.RawZ, s.RawW}) {
            if (v < -kLimit || v > kLimit) {
                return;
            }
        }
    }
    Box all = Grown(rails[0], near);
    for (const F64Vec4& s : rails) {
        const Box b = Grown(s, near);
        all = {std::min(all.minX, b.minX), std::max(all.maxX, b.maxX), std::min(all.minY, b.minY),
               std::max(all.maxY, b.maxY)};
    }
    x0 = all.minX;
    y0 = all.minY;
    x1 = all.maxX;
    y1 = all.maxY;
    // The extra column holds x1 itself: an extent of exactly 2^28 puts x1 in column 1, so two are
    // needed.
    nx = ((x1 - x0) >> kCellShift) + 1;
    const int64_t ny = ((y1 - y0) >> kCellShift) + 1;
    cells.assign(static_cast<size_t>(nx * ny), 0);
    const int64_t cell = int64_t(1) << kCellShift;
    for (int64_t cy = 0; cy < ny; ++cy) {
        for (int64_t cx = 0; cx < nx; ++cx) {
            // the raw coordinates the cell holds, both ends included
            const int64_t lowX = x0 + cx * cell, highX = lowX + cell - 1;
            const int64_t lowY = y0 + cy * cell, highY = lowY + cell - 1;
            uint64_t mask = 0;
            for (size_t k = 0; k < rails.size(); ++k) {
                const Box b = Grown(rails[k], near);
                // Both ends count, since Candidates accepts points lying exactly on a box's edge.
                if (lowX <= b.maxX && highX >= b.minX && lowY <= b.maxY && highY >= b.minY) {
                    mask |= uint64_t(1) << k;
                }
            }
            // Row by row, the same indexing Candidates uses.
            cells[static_cast<size_t>(cy * nx + cx)] = mask;
        }
    }
    usable = true;
}

} // namespace sim
