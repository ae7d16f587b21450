/*
 * Builds the cushion list from PoolConstants: six straight rails, then seven jaw pieces drawn in
 * one quarter and repeated by symmetry in the other three.
 */
#include "sim/table/CushionSegments.h"

#include "sim/table/PoolConstants.h"

namespace sim {

std::vector<F64Vec4> CushionSegments() {
    using C = PoolConstants;
    const F64 x1 = C::xLine1, y1 = C::yLine1, x2 = C::xLine2, y2 = C::yLine2, x3 = C::xLine3;
    std::vector<F64Vec4> rails = {
        F64Vec4(-x2, -y2, -x3, -y2), F64Vec4(x3, -y2, x2, -y2), F64Vec4(x1, y1, x1, -y1),
        F64Vec4(-x1, -y1, -x1, y1),  F64Vec4(-x2, y2, -x3, y2), F64Vec4(x3, y2, x2, y2),
    };
    for (const F64Vec4& g : {C::safeGuard1, C::safeGuardx, C::safeGuard2, C::safeGuard3, C::safeGuard4,
                             C::safeGuard5, C::safeGuard6}) {
        rails.push_back(g);
        rails.push_back(-g);
        // Mirrored in x: safeGuard5 (-0.105, 0.667, -0.0852, 0.76) becomes (0.105, 0.667, 0.0852,
        // 0.76).
        rails.push_back(F64Vec4(-g.x(), g.y(), -g.z(), g.w()));
        rails.push_back(F64Vec4(g.x(), -g.y(), g.z(), -g.w()));
    }
    return rails;
}

} // namespace sim
