// The records the server sends and the local database stores (the user, the public user, the settings and their
// versions, the offer display history, the loadout, the app state), from any text: as a reply they read or fail
// with an error; as a stored file a bad one is moved aside and reads as nothing, never stopping the reader.
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "foundation/io/IO.h"
#include "foundation/models/OfferFrequencyData.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/models/PublicUserDataModel.h"
#include "foundation/models/SettingsModel.h"
#include "foundation/models/SettingsVersionModel.h"
#include "foundation/models/UserDataModel.h"
#include "foundation/state/AppState.h"
#include "json/Json.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

template <class T> void Reply(const pool::json::Json& json) {
    auto read = pool::json::Read<T>(json);
    if (read.Ok()) {
        (void)pool::json::Write(read.Value());
    } else {
        (void)read.GetError().Text();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::SetConsoleEnabled(false);
        // Files moved aside land in a folder of this run, removed when it ends.
        Folder() = std::filesystem::temp_directory_path() / ("stored_records_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder());
        engine::Paths::SetPersistentDataPath(Folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = pool::json::ParseJson(text); parsed.Ok()) {
        Reply<Tavrin::Network::Api::UserDataModel>(parsed.Value());
        Reply<Tavrin::Network::Api::PublicUserDataModel>(parsed.Value());
        Reply<Tavrin::Network::Api::SettingsModel>(parsed.Value());
        Reply<net::SettingsVersionModel>(parsed.Value());
        Reply<economy::OfferFrequencyData>(parsed.Value());
        Reply<economy::PlayerLoadout>(parsed.Value());
        Reply<app::AppState>(parsed.Value());
    }
    using com::kavo::io::IO;
    (void)IO::ParseStored<app::AppState>(text, "appstate");
    (void)IO::ParseStored<Tavrin::Network::Api::UserDataModel>(text, "userdata");
    (void)IO::ParseStored<economy::OfferFrequencyData>(text, "offerfrequency");
    return 0;
}
