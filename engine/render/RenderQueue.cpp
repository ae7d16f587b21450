/*
 * Collects one frame's draw callbacks and runs them in a fixed order. The submit calls only store
 * a callback with its sort keys; Flush sorts, draws and empties the queue for the next frame.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace engine {

void RenderQueue::Submit(int layerId, int order, DrawFn draw) {
    items_.push_back({0, SortingLayers::Rank(layerId), order, seq_++, std::move(draw)});
}

void RenderQueue::SubmitOverlay(int order, DrawFn draw) { items_.push_back({1, 0, order, seq_++, std::move(draw)}); }

void RenderQueue::Flush(Renderer& renderer) {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.group != b.group) {
            return a.group < b.group;
        }
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        // std::sort is not stable, so the submission number keeps equal items in order.
        return a.seq < b.seq;
    });
    for (auto& item : items_) {
        item.draw(renderer);
    }
    items_.clear();
    seq_ = 0;
}

} // namespace engine
