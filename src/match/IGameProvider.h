#pragma once

namespace match {

// What runs the current game; the app state holds one but never stores it.
class IGameProvider {
public:
    virtual ~IGameProvider() = default;
};

} // namespace match
