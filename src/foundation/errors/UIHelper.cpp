/*
 * Every opener packs its arguments into a fill callback and hands it, with a page name and a page
 * type, to one shared coroutine. The coroutine waits for the page, checks its type, fills it and
 * only then shows it. The opener drops the returned task with Forget, so it does not wait for the
 * load, and the user's answer can reach the caller only through the callback given to the popup.
 */
#include "foundation/errors/UIHelper.h"

#include "engine/core/Errors.h"
#include "foundation/ui/AssetManager.h"
#include "foundation/ui/UIController.h"
#include "foundation/errors/PageTargets.h"

namespace Sorvel::UI {
namespace {

namespace ctl = Zolt::UI::Controller;
using namespace Zolt::UI::Controller::Example;

// A loaded page that will not be shown: the stack stops waiting for it and, unless the factory keeps it, it is
// given back rather than left in the scene.
void GiveUp(ctl::IUserInterface* page, const std::string& pageName) {
    // The dialog is discarded by name for kept and released pages alike; only the release below
    // depends on Cacheable.
    ctl::UIController::DiscardDialog(pageName);
    if (!page->Cacheable()) {
        engine::GameObject* go = page->GetInstantiatable();
        // Destroy is the fallback for when there is no AssetManager or it answers false for this
        // object; when ReleaseInstance succeeds, the object must not be destroyed a second time
        // here.
        if (!ctl::AssetManager::Instance || !ctl::AssetManager::Instance->ReleaseInstance(go)) {
            engine::Object::Destroy(go);
        }
    }
}

// Loads `pageName`, hands the page to `fill` as a T and shows it. A page of another type is an error of the
// routine when `strict`, else nothing happens.
template <class T, class Fill>
engine::Task<void> Open(std::string pageName, UIShowType showType, bool strict, Fill fill) {
    // The parameters are taken by value so that the coroutine owns them: when a suspended load
    // resumes, the opener that started it has already returned.
    engine::Ref<ctl::IUserInterface> page = co_await ctl::UIController::GetDialogAsync(pageName);
    if (!page) {
        co_return;
    }
    // The cast looks at the page's runtime type, so T may be an interface unrelated to
    // IUserInterface, as the two target interfaces are; a static_cast would not compile for those.
    T* typed = dynamic_cast<T*>(page.Get());
    if (!typed) {
        // Giving up comes before the throw, so a strict opener also leaves no waiting dialog
        // behind when it fails.
        GiveUp(page.Get(), pageName);
        if (strict) {
            throw engine::InvalidOperationException("The page '" + pageName + "' is not the popup its opener fills.");
        }
        co_return;
    }
    // Filling precedes showing, so the page already has its texts and callback when ShowDialog
    // receives it.
    fill(*typed);
    ctl::UIController::ShowDialog(page.Get(), showType);
}

} // namespace

void UIHelper::ShowOkDialog(std::string title, std::string content, std::function<void(OkResult)> onResult,
                            UIShowType showType) {
    // Strict: a page under this name that is not an OkPopup ends the routine with an exception,
    // after the page has been given up.
    Open<OkPopup>("OkPopup", showType, true,
                  [title = std::move(title), content = std::move(content), onResult = std::move(onResult)](
                      OkPopup& p) { p.FullFill(title, content, onResult); })
        .Forget();
}

void UIHelper::ShowYesNoDialog(std::string title, std::string content, std::string yesButtonText,
                               std::string noButtonText, std::function<void(YesNoResult)> onResult,
                               UIShowType showType) {
    Open<YesNoPopup>("YesNoPopup", showType, true,
                     [title = std::move(title), content = std::move(content), yes = std::move(yesButtonText),
                      no = std::move(noButtonText),
                      onResult = std::move(onResult)](YesNoPopup& p) { p.Configure(title, content, yes, no, onResult); })
        .Forget();
}

void UIHelper::ShowChangeNameDialog(std::string title, std::string content,
                                    std::function<void(std::optional<std::string>)> onResult, UIShowType showType) {
    Open<GetNamePopup>("GetNamePopup", showType, true,
                       [title = std::move(title), content = std::move(content), onResult = std::move(onResult)](
                           GetNamePopup& p) { p.FullFill(title, content, onResult); })
        .Forget();
}

void UIHelper::ShowContentLoaderPopup(std::string title, std::string content,
                                      std::optional<std::vector<std::string>> dependencies,
                                      std::function<void(ContentLoaderResult)> onResult, UIShowType showType) {
    // The lambda is mutable because it moves the dependencies out of its own capture; that works
    // because Open calls the fill at most once.
    Open<ContentLoaderController>("ContentLoader", showType, false,
                                  [title = std::move(title), content = std::move(content),
                                   dependencies = std::move(dependencies),
                                   onResult = std::move(onResult)](ContentLoaderController& p) mutable {
                                      p.FullFill(title, content, onResult);
                                      p.InjectDependencies(std::move(dependencies));
                                  })
        .Forget();
}

void UIHelper::ShowPublicProfileDialog(std::string userId, UIShowType showType) {
    // The page is reached through its target interface, so this layer needs no header of the page.
    // A page without that interface is given up silently, since strict is false.
    Open<IPublicProfileTarget>("PublicProfile", showType, false,
                               [userId = std::move(userId)](IPublicProfileTarget& p) { p.Configure(userId); })
        .Forget();
}

void UIHelper::ShowReportUserDialog(std::string userId, std::string matchId, UIShowType showType) {
    Open<IReportUserTarget>("ReportUser", showType, false,
                            [userId = std::move(userId), matchId = std::move(matchId)](IReportUserTarget& p) {
                                p.Configure(userId, matchId);
                            })
        .Forget();
}

} // namespace Sorvel::UI
