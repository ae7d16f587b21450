#pragma once

#include "engine/core/Object.h"
#include "engine/task/Task.h"

#include <string>

namespace Zolt::UI::Controller {

class IUserInterface;

// Where the page stack gets its pages.
class IUIFactory {
public:
    virtual ~IUIFactory() = default;
    // The page of that name, loaded or reused; none when it cannot be had.
    virtual engine::Task<engine::Ref<IUserInterface>> GetUIAsync(std::string pageName) = 0;
};

} // namespace Zolt::UI::Controller
