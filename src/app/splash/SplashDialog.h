#pragma once

#include "app/splash/SplashData.h"
#include "app/splash/SplashView.h"
#include "foundation/ui/UserInterface.h"

#include <functional>
#include <memory>
#include <string>

namespace app {

// Page "Splash": what the player sees while the start-up steps run.
class SplashDialog : public Zolt::UI::Controller::UserInterface {
public:
    static constexpr const char* PageName = "Splash";

    std::shared_ptr<SplashData> model;
    engine::Ref<SplashView> view;

    void ShowLoadingUI(bool show);
    void ShowErrorUI(bool show);
    void SetStatus(const std::string& s);
    void SetError(const std::string& s);
    void SetProgress(int completed, int total);
    // Added beside the listeners already there.
    void SetRetryButtonOnClick(std::function<void()> action);

protected:
    // The view on the page's own object and a model with the deployment's settings when the template sets none.
    void Awake() override;
    void Start() override;
};

} // namespace app
