// The match as the server sends it, its envelopes and the aim casts, from any text: each reads or fails with an
// error, never throws or reads out of bounds, and what reads writes back to text that reads as the same text.
#include "json/Json.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <class T> void ReadAndWriteBack(const pool::json::Json& json) {
    auto read = pool::json::Read<T>(json);
    if (!read.Ok()) {
        (void)read.GetError().Text();
        return;
    }
    const std::string text = pool::json::Write(read.Value());
    auto again = pool::json::Parse<T>(text);
    if (!again.Ok() || pool::json::Write(again.Value()) != text) {
        std::abort(); // a written record must read back as itself
    }
    if constexpr (std::is_same_v<T, GameSockets::MatchRoot>) {
        if (pool::json::Write(GameSockets::DeepClone(read.Value())) != text) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = pool::json::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.Ok()) {
        return 0;
    }
    ReadAndWriteBack<GameSockets::MatchRoot>(parsed.Value());
    ReadAndWriteBack<GameSockets::StateRoot>(parsed.Value());
    ReadAndWriteBack<GameSockets::MakingRoot>(parsed.Value());
    ReadAndWriteBack<GameSockets::CastRoot>(parsed.Value());
    ReadAndWriteBack<GameSockets::PoolShot>(parsed.Value());
    return 0;
}
