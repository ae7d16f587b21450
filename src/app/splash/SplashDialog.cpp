/*
 * Joins the splash page's model to its view: Awake finds or makes both, Start writes the version
 * once, and the setters pass start-up progress on to the view. With no view the setters do
 * nothing, so callers need not check for one.
 */
#include "app/splash/SplashDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "foundation/ui/PageComponents.h"

namespace app {

void SplashDialog::Awake() {
    UserInterface::Awake();
    // A view or model that is already set is kept; only a missing one is filled in.
    if (!view) {
        view = GetComponent<SplashView>();
    }
    if (!model) {
        model = std::make_shared<SplashData>();
        model->networkConfigSO = Tavrin::Network::Config::NetworkConfigSO::FromSettings();
    }
}

void SplashDialog::Start() {
    UserInterface::Start();
    // Done in Start because Awake is where the view and model are put in place.
    if (view && model) {
        view->SetVersionText(model->AppVersion());
    }
}

void SplashDialog::ShowLoadingUI(bool show) {
    if (view) {
        view->ShowLoadingUI(show);
    }
}

void SplashDialog::ShowErrorUI(bool show) {
    if (view) {
        view->ShowErrorUI(show);
    }
}

void SplashDialog::SetStatus(const std::string& s) {
    if (view) {
        view->SetStatus(s);
    }
}

void SplashDialog::SetError(const std::string& s) {
    if (view) {
        view->SetError(s);
    }
}

void SplashDialog::SetProgress(int completed, int total) {
    if (view) {
        // Step counts become floats here because the view divides them: 3 of 12 as integers would
        // give 0.
        view->SetProgress(static_cast<float>(completed), static_cast<float>(total));
    }
}

void SplashDialog::SetRetryButtonOnClick(std::function<void()> action) {
    // Without a view or button the action is dropped, not kept for later.
    if (view && view->retryButton) {
        view->retryButton->onClick.AddListener(std::move(action));
    }
}

namespace {
// Registration happens as this constant is initialized, so no call is needed; the returned value
// only gives the initializer something to fill.
const bool registered = [] {
    engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
    {
        auto b = r.Register<SplashDialog>("SplashDialog");
        Zolt::UI::Controller::PageFields(b);
        b.Field("view", &SplashDialog::view);
    }
    {
        auto b = r.Register<SplashView>("SplashView");
        b.Field("loadingProgressBar", &SplashView::loadingProgressBar)
            .Field("versionText", &SplashView::versionText)
            .Field("loadingGroup", &SplashView::loadingGroup)
            .Field("errorGroup", &SplashView::errorGroup)
            .Field("statusText", &SplashView::statusText)
            .Field("errorText", &SplashView::errorText)
            .Field("progressText", &SplashView::progressText)
            .Field("retryButton", &SplashView::retryButton)
            .Field("offlineButton", &SplashView::offlineButton)
            .Field("bgImage", &SplashView::bgImage)
            .Field("loadingBarImage", &SplashView::loadingBarImage)
            .Field("loadingBGImage", &SplashView::loadingBGImage);
    }
    return true;
}();
} // namespace

} // namespace app
