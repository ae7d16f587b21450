#pragma once

#include "app/routing/IUIHost.h"

namespace Kavo::Navigation::Routing {

// The route plans' UI host over the page stack. Hiding all pages and popping overlays change nothing. A show
// ends when the stack reports the page shown (or closing, for the waiting kind), and fails when the page cannot
// be loaded by its name or the stack will not show it, so a plan never waits for a page that is not coming.
class UIHostAdapter final : public IUIHost {
public:
    bool IsReady() const override { return true; }
    engine::Task<void> HideAllAsync(engine::CancellationToken ct) override;
    engine::Task<void> ShowAsync(std::string screenId, Zolt::UI::Controller::UIShowType showType,
                                 engine::CancellationToken ct) override;
    engine::Task<void> PushOverlayAsync(std::string overlayId, Zolt::UI::Controller::UIShowType showType,
                                        engine::CancellationToken ct) override;
    engine::Task<void> PopOverlayAsync(std::string overlayId, engine::CancellationToken ct) override;
    engine::Task<void> ShowAndWaitForHideAsync(std::string screenId, Zolt::UI::Controller::UIShowType showType,
                                               engine::CancellationToken ct) override;
};

} // namespace Kavo::Navigation::Routing
