#pragma once

#include "foundation/state/IAppState.h"

#include <memory>
#include <string>
#include <utility>

namespace Kavo::Navigation::Routing {

class ISceneLoader;
class IUIHost;
class IBootstrapper;
class IMusicPlayer;

// The services that navigation plans run against. Any of them may be missing; the parameterless one (the
// registry's default) has none.
class RouteContext final {
public:
    RouteContext() = default;
    RouteContext(std::shared_ptr<ISceneLoader> scenes, std::shared_ptr<IUIHost> ui,
                 std::shared_ptr<app::IAppState> state, std::shared_ptr<IBootstrapper> bootstrap,
                 std::shared_ptr<IMusicPlayer> musicPlayer)
        : scenes_(std::move(scenes)), ui_(std::move(ui)), state_(std::move(state)), bootstrap_(std::move(bootstrap)),
          musicPlayer_(std::move(musicPlayer)) {}

    ISceneLoader* Scenes() const { return scenes_.get(); }
    IUIHost* UI() const { return ui_.get(); }
    app::IAppState* State() const { return state_.get(); }
    IBootstrapper* Bootstrapper() const { return bootstrap_.get(); }
    IMusicPlayer* MusicPlayer() const { return musicPlayer_.get(); }
    // The engine's active scene; empty without one.
    static std::string ActiveSceneName();

private:
    std::shared_ptr<ISceneLoader> scenes_;
    std::shared_ptr<IUIHost> ui_;
    std::shared_ptr<app::IAppState> state_;
    std::shared_ptr<IBootstrapper> bootstrap_;
    std::shared_ptr<IMusicPlayer> musicPlayer_;
};

} // namespace Kavo::Navigation::Routing
