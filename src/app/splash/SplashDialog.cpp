#include "app/splash/SplashDialog.h"

namespace app {

void SplashDialog::Start() {
    UserInterface::Start();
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
        view->SetProgress(static_cast<float>(completed), static_cast<float>(total));
    }
}

void SplashDialog::SetRetryButtonOnClick(std::function<void()> action) {
    if (view && view->retryButton) {
        view->retryButton->onClick.AddListener(std::move(action));
    }
}

} // namespace app
