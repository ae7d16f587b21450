#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Renderer;

// One frame's drawing, ordered by sorting layer, then sorting order, then submission order.
class RenderQueue {
public:
    using DrawFn = std::function<void(Renderer&)>;
    void Submit(int layerId, int order, DrawFn draw);
    // Items drawn after every ranked item (screen-overlay canvases), ordered by their sorting order.
    void SubmitOverlay(int order, DrawFn draw);
    void Flush(Renderer& renderer);
    size_t Size() const { return items_.size(); }

private:
    struct Item {
        int group;
        int rank;
        int order;
        uint64_t seq;
        DrawFn draw;
    };
    std::vector<Item> items_;
    uint64_t seq_ = 0;
};

} // namespace engine
