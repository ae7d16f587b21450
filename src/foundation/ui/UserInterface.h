#pragma once

#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "foundation/ui/IAnimator.h"
#include "foundation/ui/IUserInterface.h"

#include <string>

namespace Zolt::UI::Controller {

// The base of every page: shows itself with its "show" animation, hides or closes with "hide", closes on the back
// input ("Cancel"), orders its canvas above the pages under it and, at the end of a close, hides itself for reuse
// or releases itself. Every wait runs on the page's own object, so a page deactivated meanwhile does not go on.
class UserInterface : public IUserInterface {
public:
    engine::Ref<IAnimator> animator;
    bool _isPersistent = false;
    bool enableAd = true;
    bool enableEscape = true;
    bool animationIn = true;
    bool animationOut = true;
    bool _overlayBackground = true;
    bool isShowing = false;
    std::string mPageName;
    UIShowType mShowType = UIShowType::DONT_SHOW_IF_OTHERS_SHOWING;
    UICloseMode closeMode = UICloseMode::ReleaseInstance;

    void Show() override;
    void Hide() override;
    void Close() override;
    void Destroy() override;
    void ResetVisualState() override;
    engine::GameObject* GetInstantiatable() override;
    engine::Canvas* GetCanvas() override;
    // Closes the page when the back input may close it (for binding to a control).
    void OnEscape();
    void PlaySFX() {}

    bool IsShowing() const override { return isShowing; }
    bool EnableEscape() const override { return enableEscape; }
    bool PersistentWhileSceneChanges() const override { return _isPersistent; }
    bool hasOverlayBackground() const override { return _overlayBackground; }
    const std::string& PageName() const override { return mPageName; }
    void SetPageName(std::string name) override { mPageName = std::move(name); }
    UIShowType ShowType() const override { return mShowType; }
    void SetShowType(UIShowType type) override { mShowType = type; }
    UICloseMode CloseMode() const override { return closeMode; }
    bool Cacheable() const override { return closeMode == UICloseMode::HideOnly; }
    // A close has begun and not ended yet (nor been cancelled by showing the page again).
    bool IsClosing() const { return closing_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Plays "hide" when the page can, then runs `then` after the clip (at the earliest on the next frame).
    void AfterHideAnimation(std::function<void()> then);
    engine::RoutineHandle pendingOut_;
    bool closing_ = false;
};

} // namespace Zolt::UI::Controller
