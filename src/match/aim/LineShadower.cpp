/*
 * Copies a line's two end points to its twin in LateUpdate; if either reference is empty, nothing
 * is copied.
 */
#include "match/aim/LineShadower.h"

#include "engine/ui/WorldRenderers.h"

namespace match {

void LineShadower::LateUpdate() {
    engine::LineShape* a = line.Get();
    engine::LineShape* b = line2.Get();
    if (a && b) {
        b->start = a->start;
        b->end = a->end;
    }
}

} // namespace match
