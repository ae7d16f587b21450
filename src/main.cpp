// The game: a window with the offline match against the computer player from the shipped baseline, or with
// --online a match against another player through the game server. Until the app shell exists, the end of a match
// (won, lost, or timed out) starts a fresh one (online: queues for one) and Escape leaves.
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"
#include "game/OfflineGame.h"
#include "game/OnlineGame.h"
#include "sim/table/SimLog.h"

#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

void Usage() {
    std::printf("usage: pool [--data-dir PATH] [--content-dir PATH] [--width W] [--height H]\n"
                "       pool --online [--server-url=URL] [--name NAME] [--table KEY] [other options as above]\n"
                "Opens the offline match against the computer player. Mouse: drag around the cue ball to aim,\n"
                "drag down on the power bar at the left to pull the cue back and release to strike, the wheel at\n"
                "the right (or the mouse wheel) turns the aim finely, the spin ball at the bottom right sets spin,\n"
                "drag the cue ball when it is in hand. Escape leaves.\n"
                "  --online          a match against another player through the game server instead: signs in\n"
                "                    as a guest, queues for the table, plays the match, then queues again\n"
                "  --server-url=URL  the server's base URL, ending in \"/\" (else $POOL_SERVER_URL, or \"serverUrl\"\n"
                "                    in the settings file, or the file named by --config=FILE)\n"
                "  --name NAME       the guest's name (default Guest); each name keeps its own session folder\n"
                "  --table KEY       the table to queue for (default table01)\n");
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

// A folder name for a guest's own session, whatever the name holds.
std::string FolderName(std::string_view name) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    engine::WindowRenderer::Options options;
    options.title = "Pool";
    bool online = false;
    game::OnlineMatchmaker::Options onlineOptions;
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
        } else if (a == "--online") {
            online = true;
        } else if ((a == "--name" || a == "--table") && hasValue) {
            const std::string_view value = argv[++i];
            if (value.empty() || value.size() > 64) {
                std::fprintf(stderr, "pool: %s takes 1 to 64 bytes, not '%s'\n", argv[i - 1], argv[i]);
                return 2;
            }
            (a == "--name" ? onlineOptions.name : onlineOptions.table) = value;
        } else if ((a == "--data-dir" || a == "--content-dir" || a == "--server-url" || a == "--config") && hasValue) {
            ++i;
        } else if (a.rfind("--data-dir=", 0) != 0 && a.rfind("--content-dir=", 0) != 0 &&
                   a.rfind("--server-url=", 0) != 0 && a.rfind("--config=", 0) != 0) {
            std::fprintf(stderr, "pool: unknown or incomplete argument '%s' (--help lists them)\n", argv[i]);
            return 2;
        }
    }
    engine::Paths::ParseCommandLine(argc, argv);
    engine::Settings::ParseCommandLine(argc, argv);
    if (online) {
        // Two windows on one machine under different names keep apart the sessions and settings they store.
        engine::Paths::SetPersistentDataPath(engine::Paths::PersistentDataPath() / "online" /
                                             FolderName(onlineOptions.name));
        options.title = "Pool online: " + onlineOptions.name;
    }
    // The simulation's lines (the planners' "[BOT_SIM]" and decisions) join the one log.
    sim::SimLog::SetSink([](std::string_view line, sim::SimLog::Level level) {
        engine::Log::Write(level == sim::SimLog::Level::Error     ? engine::LogLevel::Error
                           : level == sim::SimLog::Level::Warning ? engine::LogLevel::Warning
                                                                  : engine::LogLevel::Info,
                           line);
    });

    if (!engine::SdlSystem::InitVideo()) {
        std::fprintf(stderr, "pool: no video device (SDL could not start)\n");
        return 1;
    }
    if (!engine::ContentCatalogue::Shared().Open(engine::Paths::ContentPath())) {
        std::fprintf(stderr, "pool: no content at '%s'\n", engine::Paths::ContentPath().c_str());
        return 1;
    }
    // Making the window and its renderer (the GL driver loads) and decoding the table's pictures each take a
    // thread for a good part of the launch: side by side, the first frame comes sooner. The handles keep the
    // pictures cached for every match.
    std::vector<engine::ContentHandlePtr> tablePictures;
    std::jthread decoding([&tablePictures] { tablePictures = game::LoadTablePictures(); });
    engine::WindowRenderer window(options);
    decoding.join();
    if (!window.Ok()) {
        std::fprintf(stderr, "pool: the window did not open: %s\n", window.Error().c_str());
        return 1;
    }
    engine::Application app;
    engine::MediaFrame frame(app, window);
    frame.clearColor = {0.1f, 0.11f, 0.14f, 1};
    game::OpenSoundAfterTheFirstFrame(app); // after the frame's own drawing
    if (online) {
        game::SetUpOnlineGame(&window, onlineOptions);
    } else {
        game::SetUpOfflineGame(&window)->StartMatch();
    }

    const int code = app.Run();
    if (online) {
        game::TearDownOnlineGame();
    } else {
        game::TearDownOfflineGame();
    }
    tablePictures.clear();
    engine::ContentCatalogue::Shared().Close();
    engine::AudioSystem::Shutdown();
    return code;
}
