// The game: the app as a player gets it. The boot scene "Initialization" holds the app root, which asks for
// consent once, waits while a VPN is up, runs the start-up steps behind the splash and opens the first screen.
#include "app/appmanager/AppRoot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/render/PicturePrefetch.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"
#include "sim/table/SimLog.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Usage() {
    std::printf("usage: pool [--data-dir PATH] [--content-dir PATH] [--server-url=URL] [--voice-server-url=URL] [--width W] [--height H]\n"
                "Starts the game: consent on the first launch, the splash while it connects to the game server,\n"
                "then sign-in or the lobby. The splash's offline button plays a match against the computer player\n"
                "with no server at all.\n"
                "  --server-url=URL  the game server's base URL, ending in \"/\" (else $POOL_SERVER_URL, or\n"
                "                    \"serverUrl\" in the settings file, or the file named by --config=FILE)\n"
                "  --voice-server-url=URL  the match voice rooms' server (Janus WebSocket API, ws://host:port/;\n"
                "                    else $POOL_VOICE_SERVER_URL or \"voiceServerUrl\" in the settings file);\n"
                "                    without one matches have no voice\n"
                "  --voice-tone-hz=HZ  speak with a steady tone of HZ Hz (100 to 4000) in place of the\n"
                "                    microphone, for tests (else $POOL_VOICE_TONE_HZ)\n"
                "  --data-dir PATH   where the game keeps its data (the session, the settings tables, consent)\n");
}

bool ParseSize(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 320 || v > 8192) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    engine::WindowRenderer::Options options;
    options.title = "Pool";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        }
        if ((a == "--width" || a == "--height") && hasValue) {
            if (!ParseSize(argv[++i], a == "--width" ? options.width : options.height)) {
                std::fprintf(stderr, "pool: %s takes a size from 320 to 8192 pixels, not '%s'\n", argv[i - 1], argv[i]);
                return 2;
            }
        } else if ((a == "--data-dir" || a == "--content-dir" || a == "--server-url" || a == "--voice-server-url" ||
                    a == "--voice-tone-hz" || a == "--config") &&
                   hasValue) {
            ++i;
        } else if (a.rfind("--data-dir=", 0) != 0 && a.rfind("--content-dir=", 0) != 0 &&
                   a.rfind("--server-url=", 0) != 0 && a.rfind("--voice-server-url=", 0) != 0 &&
                   a.rfind("--voice-tone-hz=", 0) != 0 && a.rfind("--config=", 0) != 0) {
            std::fprintf(stderr, "pool: unknown or incomplete argument '%s' (--help lists them)\n", argv[i]);
            return 2;
        }
    }
    engine::Paths::ParseCommandLine(argc, argv);
    engine::Settings::ParseCommandLine(argc, argv);
    // The simulation's lines (the planners' "[BOT_SIM]" and decisions) join the one log.
    sim::SimLog::SetSink([](std::string_view line, sim::SimLog::Level level) {
        engine::Log::Write(level == sim::SimLog::Level::Error     ? engine::LogLevel::Error
                           : level == sim::SimLog::Level::Warning ? engine::LogLevel::Warning
                                                                  : engine::LogLevel::Info,
                           line);
    });

    if (!engine::ContentCatalogue::Shared().Open(engine::Paths::ContentPath())) {
        std::fprintf(stderr, "pool: no content at '%s'\n", engine::Paths::ContentPath().c_str());
        return 1;
    }
    // Starting the video, making the window (the GL driver loads) and decoding pictures each take a good part of
    // the launch: the pictures decode on threads of their own meanwhile, the first frame's before the table's.
    engine::PicturePrefetch decodedAhead(app::AppRoot::PicturesToDecodeAhead());
    if (!engine::SdlSystem::InitVideo()) {
        std::fprintf(stderr, "pool: no video device (SDL could not start)\n");
        return 1;
    }
    engine::WindowRenderer window(options);
    if (!window.Ok()) {
        std::fprintf(stderr, "pool: the window did not open: %s\n", window.Error().c_str());
        return 1;
    }
    engine::Application application;
    engine::MediaFrame frame(application, window);
    frame.clearColor = {0.1f, 0.11f, 0.14f, 1};
    app::AppRoot::OpenSoundAfterTheFirstFrame(application); // after the frame's own drawing
    std::vector<engine::ContentHandlePtr> tablePictures;
    std::optional<engine::PicturePrefetch> lobbyAhead;
    app::AppRoot::AfterTheTablePicturesDecoded(application, [&tablePictures, &lobbyAhead] {
        tablePictures = app::AppRoot::LoadTablePictures();
        // The start-up waits on the server for a second or two: time enough to decode the lobby's pictures.
        lobbyAhead.emplace(std::vector<std::vector<std::string>>{app::AppRoot::LobbyPictures()});
    });
    app::AppRoot::SetUpProcess(&window);
    app::AppRoot::OpenBootScene();

    const int code = application.Run();
    app::AppRoot::TearDownProcess();
    tablePictures.clear();
    engine::ContentCatalogue::Shared().Close();
    engine::AudioSystem::Shutdown();
    return code;
}
