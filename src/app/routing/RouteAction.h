#pragma once

#include "foundation/ui/UIShowType.h"
#include "sim/state/InterfaceObjects.h"

#include <string>
#include <utility>

namespace Kavo::Navigation::Routing {

using Zolt::UI::Controller::UIShowType;

// One step of a route plan. The executor tells the kinds apart by their exact type.
class RouteAction {
public:
    virtual ~RouteAction() = default;
};

// Runs the start-up operations unless they have succeeded, and waits until they have.
class RunBootstrapAction final : public RouteAction {};

// Makes the named scene the single loaded scene (nothing when it is the current one already).
class LoadSceneAction final : public RouteAction {
public:
    explicit LoadSceneAction(std::string sceneName) : SceneName(std::move(sceneName)) {}
    const std::string SceneName;
};

class ReloadSceneAction final : public RouteAction {};

class HideAllScreensAction final : public RouteAction {};

// Shows a page and waits until its show animation has ended.
class ShowScreenAction final : public RouteAction {
public:
    ShowScreenAction(std::string screenId, UIShowType showType) : ScreenId(std::move(screenId)), ShowType(showType) {}
    const std::string ScreenId;
    const UIShowType ShowType;
};

// Shows a page and waits until it begins to close.
class ShowScreenWaitForHideAction final : public RouteAction {
public:
    ShowScreenWaitForHideAction(std::string screenId, UIShowType showType)
        : ScreenId(std::move(screenId)), ShowType(showType) {}
    const std::string ScreenId;
    const UIShowType ShowType;
};

// A match to start. No plan holds one and the executor does not run it.
class StartMatchAction final : public RouteAction {
public:
    explicit StartMatchAction(GameSockets::MatchRoot config) : Config(std::move(config)) {}
    const GameSockets::MatchRoot Config;
};

// Menu music changes, started and not waited for.
class StopMusicAction final : public RouteAction {};
class PlayMusicAction final : public RouteAction {};

} // namespace Kavo::Navigation::Routing
