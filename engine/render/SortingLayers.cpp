/*
 * Keeps the layer names in one list where a name's index is both its id and its drawing rank, so
 * adding order is drawing order. Unknown names and ids fall back to 0, which Reset keeps as
 * "Default".
 */
#include "engine/render/SortingLayers.h"

#include "base/StaticResets.h"

#include <vector>

namespace engine::SortingLayers {
namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Default"};
    return names;
}
} // namespace

// Adding a known name returns its existing id and leaves the order alone.
int Add(const std::string& name) {
    auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i] == name) {
            return static_cast<int>(i);
        }
    }
    n.push_back(name);
    return static_cast<int>(n.size() - 1);
}

int IdOf(const std::string& name) {
    const auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i] == name) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

std::string NameOf(int id) {
    const auto& n = Names();
    return id >= 0 && static_cast<size_t>(id) < n.size() ? n[id] : std::string("Default");
}

int Rank(int id) { return id >= 0 && static_cast<size_t>(id) < Names().size() ? id : 0; }

// Ids handed out earlier lose their layer: Rank(2) is 0 afterwards.
void Reset() { Names().assign(1, "Default"); }

} // namespace engine::SortingLayers

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::SortingLayers", &engine::SortingLayers::Reset);
} // namespace
