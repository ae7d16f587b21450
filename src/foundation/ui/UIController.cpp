/*
 * Keeps the stack of open pages and decides what becomes of the current page when another is
 * shown. A request loads a page through the factory, then ShowDialog settles the current page,
 * puts the new one on top and calls its Show. Pages report back through static events, handled
 * while the host is enabled: the start of a close pops the page and schedules the one below, and
 * the end of a hide clears the current page once the stack is empty.
 */
#include "foundation/ui/UIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/ui/AssetManager.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/Timer.h"
#include "foundation/ui/UIFactory.h"
#include "foundation/util/Ordinal.h"

#include <algorithm>

namespace Zolt::UI::Controller {

using engine::Log;
using engine::Ref;
using foundation::Ordinal;

const char* ToString(UIShowType type) {
    switch (type) {
    case UIShowType::DONT_SHOW_IF_OTHERS_SHOWING:
        return "DONT_SHOW_IF_OTHERS_SHOWING";
    case UIShowType::REPLACE_CURRENT:
        return "REPLACE_CURRENT";
    case UIShowType::STACK:
        return "STACK";
    case UIShowType::SHOW_PREVIOUS:
        return "SHOW_PREVIOUS";
    case UIShowType::OVER_CURRENT:
        return "OVER_CURRENT";
    }
    return "?";
}

void UIController::Prune() {
    std::erase_if(dialogs, [](const Ref<IUserInterface>& p) { return !p; });
}

IUIFactory* UIController::uiFactory() {
    if (!_uiFactory) {
        engine::GameObject* host = engine::GameObject::Create("UIController");
        // Set before the controller is added, because Awake destroys a host whose factory is not
        // the referenced one.
        _uiFactory = host->AddComponent<UIFactory>();
        host->AddComponent<AssetManager>();
        host->AddComponent<UIController>();
    }
    return _uiFactory.Get();
}

void UIController::Awake() {
    // A controller placed by hand, not made with the page source, removes itself.
    if (_uiFactory.Get() != GetComponent<UIFactory>()) {
        engine::Object::Destroy(GetGameObject());
    }
}

void UIController::OnEnable() {
    open_ = onDialogOpen.Subscribe(&UIController::OnDialogOpen);
    closing_ = onDialogStartClosing.Subscribe(&UIController::OnDialogStartClosing);
    in_ = onAnimationIn.Subscribe(&UIController::OnAnimationIn);
    out_ = onAnimationOut.Subscribe(&UIController::OnAnimationOut);
}

void UIController::OnDisable() {
    onDialogOpen.Unsubscribe(open_);
    onDialogStartClosing.Unsubscribe(closing_);
    onAnimationIn.Unsubscribe(in_);
    onAnimationOut.Unsubscribe(out_);
}

void UIController::OnDestroy() {
    if (_uiFactory.Get() != GetComponent<UIFactory>()) {
        return; // a hand-placed controller going away leaves the real stack alone
    }
    // This state is static and outlives the component, so it is emptied here for the next host to
    // start without pages.
    _uiFactory.Reset();
    dialogs.clear();
    currentWindow.Reset();
}

void UIController::ShowDialogAsync(std::string pageName, UIShowType option) {
    ShowDialogTask(std::move(pageName), option).Forget();
}

engine::Task<void> UIController::ShowDialogTask(std::string pageName, UIShowType option) {
    Ref<IUserInterface> page = co_await GetDialogAsync(pageName);
    if (page) {
        ShowDialog(page.Get(), option);
    }
}

engine::Task<Ref<IUserInterface>> UIController::GetDialogAsync(std::string pageName) {
    onPageLoadStart.Raise(pageName);
    Ref<IUserInterface> page;
    // A failure is held back until onPageLoadComplete has been raised with false, so a listener
    // that saw the load start also sees it end. A load that yields no page reports false too, but
    // returns an empty handle instead of throwing.
    std::exception_ptr error;
    try {
        page = co_await uiFactory()->GetUIAsync(pageName);
    } catch (...) {
        error = std::current_exception();
    }
    onPageLoadComplete.Raise(pageName, !error && page);
    if (error) {
        std::rethrow_exception(error);
    }
    co_return page;
}

void UIController::DiscardDialog(const std::string& pageName) { onDialogDiscarded.Raise(pageName); }

void UIController::ShowDialog(IUserInterface* ui, UIShowType option) {
    Prune();
    if (!ui || ui->IsDestroyed()) {
        return;
    }
    if (ui == currentWindow.Get()) {
        DiscardDialog(ui->PageName());
        return;
    }
    if (IUserInterface* current = currentWindow.Get()) {
        switch (option) {
        case UIShowType::STACK:
            current->Hide();
            break;
        case UIShowType::REPLACE_CURRENT:
            current->Close(); // its close handler pops it now
            break;
        case UIShowType::DONT_SHOW_IF_OTHERS_SHOWING: {
            const std::string name = ui->PageName();
            DiscardDialog(name);
            ui->Destroy();
            return;
        }
        case UIShowType::SHOW_PREVIOUS:
        case UIShowType::OVER_CURRENT:
            break;
        }
        // Hide and Close raise events whose handlers can destroy pages, including the one about to
        // be shown.
        Prune();
        if (ui->IsDestroyed()) {
            return;
        }
    }
    // A page already on the stack moves to the top instead of being listed twice: showing A on [A,
    // B] gives [B, A].
    auto it = std::find_if(dialogs.begin(), dialogs.end(), [ui](const Ref<IUserInterface>& p) { return p.Get() == ui; });
    if (it != dialogs.end()) {
        dialogs.erase(it);
        dialogs.emplace_back(ui);
    } else if (option != UIShowType::SHOW_PREVIOUS) {
        dialogs.emplace_back(ui);
    }
    // All of this comes before Show, which takes its canvas order from the stack size (B pushed
    // onto [A] gets 2), resets its look depending on the show type, and raises onDialogOpen, whose
    // handlers may ask for the current page.
    currentWindow = ui;
    ui->SetShowType(option);
    ui->Show();
}

void UIController::CloseCurrentDialog() {
    if (IUserInterface* current = currentWindow.Get()) {
        current->Close();
    }
}

void UIController::CloseDialog(std::string_view pageName) {
    if (IUserInterface* current = currentWindow.Get(); current && Ordinal::EqualsIgnoreCase(current->PageName(), pageName)) {
        current->Close();
    }
}

// Stays true while the last page plays its hide animation, since OnAnimationOut clears the current
// page only afterwards.
bool UIController::IsDialogShowing() { return currentWindow.Get() != nullptr; }

bool UIController::IsDialogShowing(std::string_view pageName) {
    IUserInterface* current = currentWindow.Get();
    return current && Ordinal::EqualsIgnoreCase(current->PageName(), pageName);
}

int UIController::CurrentWindowSortOrder() {
    Prune();
    return static_cast<int>(dialogs.size());
}

IUserInterface* UIController::CurrentWindow() { return currentWindow.Get(); }

std::vector<IUserInterface*> UIController::Dialogs() {
    Prune();
    std::vector<IUserInterface*> out;
    for (const auto& p : dialogs) {
        out.push_back(p.Get());
    }
    return out;
}

void UIController::OnDialogOpen(IUserInterface* page) { Log::Info("open " + page->PageName()); }

void UIController::OnAnimationIn(IUserInterface* page) { Log::Info("Show " + page->PageName()); }

void UIController::OnDialogStartClosing(IUserInterface* page) {
    Log::Info("close " + page->PageName());
    Prune();
    if (!dialogs.empty() && dialogs.back()->PageName() == page->PageName()) {
        dialogs.pop_back();
    }
    // A page that closes below the top (both closed by one back press) would stay on the stack and could be
    // shown again after its release: it leaves the stack as its close begins.
    std::erase_if(dialogs, [page](const Ref<IUserInterface>& p) { return p.Get() == page; });
    // The timer runs on the factory because the closing page may be gone before the delay ends.
    // Closing B on [A, B] leaves [A], and A is shown again 0.15 seconds later. The top is read
    // when the call fires, so pages opened or destroyed meanwhile count.
    if (!dialogs.empty() && _uiFactory) {
        Timer::Schedule(*_uiFactory, TransitionDelay, [] {
            Prune();
            if (!dialogs.empty()) {
                ShowDialog(dialogs.back().Get(), UIShowType::SHOW_PREVIOUS);
            }
        });
    }
}

void UIController::OnAnimationOut(IUserInterface* page) {
    Log::Info("Hide " + page->PageName());
    Prune();
    // Hiding ends here as well as closing, so the stack decides: when A hides under B, [A, B] is
    // not empty and B stays current.
    if (dialogs.empty()) {
        currentWindow.Reset();
        OnScreenClear.Raise();
    }
}

} // namespace Zolt::UI::Controller
