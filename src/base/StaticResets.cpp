/*
 * Keeps a process-wide list of named reset functions and runs them in order of registration.
 */
#include "base/StaticResets.h"

#include <utility>

namespace base {
namespace {

std::vector<std::pair<std::string, StaticResets::Reset>>& List() {
    // Local to the function, so it is constructed on first use, even by an Add during static
    // initialisation.
    static std::vector<std::pair<std::string, StaticResets::Reset>> list;
    return list;
}

} // namespace

bool StaticResets::Add(const char* name, Reset reset) {
    List().emplace_back(name, reset);
    return true;
}

void StaticResets::RunAll() {
    for (const auto& [name, reset] : List()) {
        reset();
    }
}

std::vector<std::string> StaticResets::Names() {
    std::vector<std::string> names;
    for (const auto& entry : List()) {
        names.push_back(entry.first);
    }
    return names;
}

} // namespace base
