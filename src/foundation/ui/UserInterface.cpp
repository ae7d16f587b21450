#include "foundation/ui/UserInterface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "foundation/ui/AssetManager.h"
#include "foundation/ui/DelegateExtensions.h"
#include "foundation/ui/Timer.h"
#include "foundation/ui/UIController.h"

#include <exception>

namespace Zolt::UI::Controller {

using DelegateExtensions::SafeInvoke;

void UserInterface::Awake() {
    if (!animator) {
        animator = GetComponent<IAnimator>();
    }
    if (!animator) {
        animationIn = false;
        animationOut = false;
    }
}

void UserInterface::Start() {
    // A camera or world canvas draws through the main camera when it names none, as the page wants.
    if (_isPersistent) {
        engine::GameObject::DontDestroyOnLoad(GetGameObject());
    }
}

void UserInterface::Update() {
    if (enableEscape && isShowing && engine::Input::GetButtonDown("Cancel")) {
        Close();
    }
}

void UserInterface::OnEscape() {
    if (enableEscape) {
        Close();
    }
}

engine::GameObject* UserInterface::GetInstantiatable() { return GetGameObject(); }

engine::Canvas* UserInterface::GetCanvas() { return GetComponent<engine::Canvas>(); }

void UserInterface::Show() {
    if (ShowType() != UIShowType::SHOW_PREVIOUS) {
        ResetVisualState();
    }
    // Shown again while a hide or close still waits for its animation: the page stays shown.
    pendingOut_.Stop();
    closing_ = false;
    GetGameObject()->SetActive(true);
    if (engine::Canvas* canvas = GetCanvas()) {
        canvas->sortingOrder = UIController::CurrentWindowSortOrder();
    }
    isShowing = true;
    Timer::Schedule(*this, 2 * engine::Time::DeltaTime(), [this] {
        if (animationIn && animator) {
            animator->SetTrigger("show");
            const float length = animator->GetCurrentAnimationLenght();
            Timer::Schedule(*this, length, [this] { SafeInvoke(UIController::onAnimationIn, this); });
        } else {
            SafeInvoke(UIController::onAnimationIn, this);
        }
        if (!enableAd) {
            engine::Log::Info("intestetial ad disabled here");
        }
    });
    SafeInvoke(UIController::onDialogOpen, this);
}

void UserInterface::AfterHideAnimation(std::function<void()> then) {
    float length = 0;
    if (animationOut && animator && animator->HasTrigger("hide")) {
        animator->SetTrigger("hide");
        length = animator->GetCurrentAnimationLenght();
    }
    pendingOut_.Stop();
    if (!IsActiveAndEnabled()) {
        then(); // nothing can wait on an inactive page
        return;
    }
    pendingOut_ = Timer::Schedule(*this, length, std::move(then));
}

void UserInterface::Hide() {
    // A page that is closing finishes its close: a hide now would cancel the end of it and leave the page behind.
    if (closing_) {
        return;
    }
    isShowing = false;
    AfterHideAnimation([this] {
        std::exception_ptr failed;
        try {
            SafeInvoke(UIController::onAnimationOut, this);
        } catch (...) {
            failed = std::current_exception();
        }
        GetGameObject()->SetActive(false);
        if (failed) {
            std::rethrow_exception(failed);
        }
    });
}

void UserInterface::Close() {
    // Closed again while it closes (a second tap on the backdrop): one close only, or the stack would pop the page
    // under it when both have the same name.
    if (closing_) {
        return;
    }
    closing_ = true;
    isShowing = false;
    std::exception_ptr failed;
    try {
        SafeInvoke(UIController::onDialogStartClosing, this);
    } catch (...) {
        failed = std::current_exception(); // the page still closes
    }
    AfterHideAnimation([this] { Destroy(); });
    if (failed) {
        std::rethrow_exception(failed);
    }
}

void UserInterface::Destroy() {
    pendingOut_.Stop();
    std::exception_ptr failed;
    try {
        SafeInvoke(UIController::onAnimationOut, this);
    } catch (...) {
        failed = std::current_exception(); // reported once the page is put away
    }
    if (closeMode == UICloseMode::HideOnly) {
        GetGameObject()->SetActive(false);
    } else {
        engine::GameObject* go = GetGameObject();
        const bool released = AssetManager::Instance && AssetManager::Instance->ReleaseInstance(go);
        if (!released) {
            // Not made by the content system (a page placed in a scene): destroying it is what a release does.
            engine::Object::Destroy(go);
        }
    }
    if (failed) {
        std::rethrow_exception(failed);
    }
}

void UserInterface::ResetVisualState() {
    if (animator) {
        animator->Rebind();
        animator->UpdateTime(0);
    }
}

} // namespace Zolt::UI::Controller
