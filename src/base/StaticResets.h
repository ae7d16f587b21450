#pragma once

#include <string>
#include <vector>

namespace base {

// The resets of process-wide state (the statics behind facades), each registered once beside the facade's own
// definition. The test programs run them all after every test, so that no test sees what an earlier one left.
class StaticResets {
public:
    using Reset = void (*)();
    // Returns true, for a namespace-scope constant in the facade's source: `const bool registered = Add(...)`.
    static bool Add(const char* name, Reset reset);
    // In the order they were registered.
    static void RunAll();
    static std::vector<std::string> Names();
};

} // namespace base
