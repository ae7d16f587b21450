#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/ui/UIShowType.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zolt::UI::Controller {

class IUserInterface;
class IUIFactory;
class UIFactory;

// The page stack. All of its state and operations are static; one behaviour of this type lives on the host object
// "UIController" that the first use makes (with the page factory and the asset manager) in the active scene, so
// loading a scene resets the stack and the factory's cache. Main thread only.
//
// Pages are held through weak handles: a page that was released or destroyed is dropped from the stack and from
// the current page the moment it is gone, and is never called again.
class UIController : public engine::Behaviour {
public:
    static inline engine::Event<IUserInterface*> onDialogOpen;
    static inline engine::Event<IUserInterface*> onDialogStartClosing;
    static inline engine::Event<IUserInterface*> onAnimationIn;
    static inline engine::Event<IUserInterface*> onAnimationOut;
    static inline engine::Event<> OnScreenClear;
    static inline engine::Event<const std::string&> onPageLoadStart;
    static inline engine::Event<const std::string&, bool> onPageLoadComplete;
    // A page that loaded but will not open: the stack refused it (it is the current page already) or destroyed
    // it (DONT_SHOW_IF_OTHERS_SHOWING), or its opener gave it up. Whoever waits for its name to open stops waiting.
    static inline engine::Event<const std::string&> onDialogDiscarded;

    static constexpr float TransitionDelay = 0.15f;

    // Fire and forget: loads the page and shows it with `option` when one came back.
    static void ShowDialogAsync(std::string pageName, UIShowType option);
    // Loads the page without showing it (callers that configure a page first, then ShowDialog).
    static engine::Task<engine::Ref<IUserInterface>> GetDialogAsync(std::string pageName);
    static void ShowDialog(IUserInterface* ui, UIShowType option);
    static void CloseCurrentDialog();
    // Closes the current page only when its name equals `pageName` ignoring case.
    static void CloseDialog(std::string_view pageName);
    static bool IsDialogShowing();
    static bool IsDialogShowing(std::string_view pageName);
    // The number of pages on the stack: the canvas order a page is shown with.
    static int CurrentWindowSortOrder();
    // The page source, made on first use.
    static IUIFactory* uiFactory();
    // Announces that a loaded page will not be shown (see onDialogDiscarded).
    static void DiscardDialog(const std::string& pageName);

    // The page most recently shown, while it lives.
    static IUserInterface* CurrentWindow();
    // The stack, bottom first, without pages that are gone.
    static std::vector<IUserInterface*> Dialogs();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void Prune();
    static void OnDialogOpen(IUserInterface* page);
    static void OnDialogStartClosing(IUserInterface* page);
    static void OnAnimationIn(IUserInterface* page);
    static void OnAnimationOut(IUserInterface* page);
    static engine::Task<void> ShowDialogTask(std::string pageName, UIShowType option);

    static inline std::vector<engine::Ref<IUserInterface>> dialogs; // bottom first
    static inline engine::Ref<IUserInterface> currentWindow;
    static inline engine::Ref<UIFactory> _uiFactory;

    engine::HandlerId open_ = 0, closing_ = 0, in_ = 0, out_ = 0;
};

} // namespace Zolt::UI::Controller
