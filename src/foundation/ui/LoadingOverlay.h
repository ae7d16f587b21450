#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/util/Ordinal.h"

#include <memory>
#include <set>
#include <string>

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace Zolt::UI::Controller {

class IUserInterface;

// A full-screen blocker over the whole UI while any page is loading; shows a spinner and a status line only
// when the wait outlasts `spinnerDelaySeconds`.
class LoadingOverlay : public engine::Behaviour {
public:
    engine::Ref<engine::Image> overlay;
    engine::Ref<engine::GameObject> spinner;
    engine::Ref<engine::Button> inputBlocker;
    engine::Ref<engine::Text> statusText;
    float spinnerDelaySeconds = 1;
    engine::Ref<engine::Canvas> mCanvas;

    // Pages whose load began and which have neither opened nor failed, shared by every overlay.
    static inline std::set<std::string, foundation::Ordinal::LessIgnoreCase> _pendingLoads;

    void OnPageLoadStart(const std::string& pageName);
    void OnDialogOpened(IUserInterface* dialog);
    void OnPageLoadComplete(const std::string& pageName, bool success);
    void OnDialogDiscarded(const std::string& pageName);
    void SyncVisibility();
    void CancelSpinnerDelay();
    engine::Task<void> DelayedSpinnerAsync(engine::CancellationToken ct);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::CancellationTokenSource> _spinnerDelayCts;
    engine::HandlerId start_ = 0, open_ = 0, complete_ = 0, discarded_ = 0;
};

} // namespace Zolt::UI::Controller
