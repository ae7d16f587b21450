#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/ui/UIShowType.h"

#include <string>

namespace Kavo::Navigation::Routing {

// Dialog pages by name, as the route plans drive them.
class IUIHost {
public:
    virtual ~IUIHost() = default;
    virtual bool IsReady() const = 0;
    virtual engine::Task<void> HideAllAsync(engine::CancellationToken ct) = 0;
    // Completes when the page's show animation has ended.
    virtual engine::Task<void> ShowAsync(std::string screenId, Zolt::UI::Controller::UIShowType showType,
                                         engine::CancellationToken ct) = 0;
    virtual engine::Task<void> PushOverlayAsync(std::string overlayId, Zolt::UI::Controller::UIShowType showType,
                                                engine::CancellationToken ct) = 0;
    virtual engine::Task<void> PopOverlayAsync(std::string overlayId, engine::CancellationToken ct) = 0;
    // Completes when the page begins to close.
    virtual engine::Task<void> ShowAndWaitForHideAsync(std::string screenId,
                                                       Zolt::UI::Controller::UIShowType showType,
                                                       engine::CancellationToken ct) = 0;
};

} // namespace Kavo::Navigation::Routing
