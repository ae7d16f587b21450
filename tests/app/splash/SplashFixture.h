/*
 * Puts a splash dialog and its view on one root object, connects them and gives the view its
 * widgets on child objects. A test steps the loop to start the components and move time on, then
 * reads the page through Status and Percent.
 */
#pragma once
// A splash page built in code with every widget, on a frame loop with a manual clock.

#include "app/splash/SplashDialog.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace apptest {

class SplashFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::GameObject::Create("Splash");
        dialog = root->AddComponent<app::SplashDialog>();
        view = root->AddComponent<app::SplashView>();
        // The link and the widgets are set before the first step, so they are in place when the
        // components start.
        dialog->view = view;
        view->loadingProgressBar = Child("Bar")->AddComponent<engine::Slider>();
        view->loadingGroup = Child("Loading")->AddComponent<engine::CanvasGroup>();
        view->errorGroup = Child("Error")->AddComponent<engine::CanvasGroup>();
        view->statusText = Child("Status")->AddComponent<engine::Text>();
        view->errorText = Child("ErrorText")->AddComponent<engine::Text>();
        view->progressText = Child("Percent")->AddComponent<engine::Text>();
        view->versionText = Child("Version")->AddComponent<engine::Text>();
        view->retryButton = Child("Retry")->AddComponent<engine::Button>();
    }
    void TearDown() override { engine::Object::Destroy(root);
        // Destruction is carried out by a step; one of zero length does it without moving the
        // clock.
        loop.Step(0.0); }

    engine::GameObject* Child(const char* name) {
        engine::GameObject* child = engine::GameObject::Create(name);
        // Being under the root, the child is destroyed with it in TearDown.
        child->GetTransform()->SetParent(root->GetTransform());
        return child;
    }
    std::string Status() const { return view->statusText->GetText(); }
    std::string Percent() const { return view->progressText->GetText(); }

    engine::ManualClock clock;
    engine::Application loop{&clock};
    engine::GameObject* root = nullptr;
    app::SplashDialog* dialog = nullptr;
    app::SplashView* view = nullptr;
};

} // namespace apptest
