#pragma once

#include "engine/content/ContentHandle.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Application;
class Renderer;
} // namespace engine

namespace app {

// What the program places once around the boot scene, from the open content catalogue: the text resources, the
// content types of effects, sounds, dialogs and the rewards inbox, the scenes ("Initialization", the match scene,
// the lobby's stand-in while the lobby is not built), the effect manager, the analytics sink and listener, the
// offer engine's trigger sources, the sign-in check and the session's cookie store.
class AppRoot {
public:
    // `screen` is what the cameras fit (the window or an offscreen target); may be null.
    static void SetUpProcess(engine::Renderer* screen);
    // Loads the boot scene at the next frame.
    static void OpenBootScene();
    // Ends the scenes and drops what SetUpProcess registered, before the catalogue closes.
    static void TearDownProcess();

    // The sound device opens once the first frame is drawn, so that the window shows without waiting for it.
    static void OpenSoundAfterTheFirstFrame(engine::Application& app);
    // Runs `then` once, after the first frame is drawn.
    static void AfterTheFirstFrame(engine::Application& app, std::function<void()> then);
    // The picture files to decode while the window is made, two batches of the open catalogue: the splash's, which
    // the first frame draws, and the match table's.
    static std::vector<std::vector<std::string>> PicturesToDecodeAhead();
    // The lobby's picture files, to decode while the start-up waits on the server.
    static std::vector<std::string> LobbyPictures();
    // The pictures the match table draws from its first frame, loaded from the open catalogue; kept by the caller,
    // they stay cached for every match.
    static std::vector<engine::ContentHandlePtr> LoadTablePictures();
    // Runs `then` once, after the first frame at whose end none of the table's pictures is still being decoded
    // ahead: loading them earlier would hold the splash still while the start-up could run.
    static void AfterTheTablePicturesDecoded(engine::Application& app, std::function<void()> then);
};

} // namespace app
