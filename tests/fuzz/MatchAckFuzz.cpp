// A shot's acknowledgement as the transport hands it to the match client, from any text: the offline provider's
// check and the shot sender's handling read it; a refusal starts the sender's pause. Nothing else may happen.
#include "engine/core/Log.h"
#include "json/Json.h"
#include "match/modes/IShotSyncService.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/ShotSender.h"

#include <cstdint>
#include <string>

namespace {

class AnswerWith final : public match::IShotSyncService {
public:
    explicit AnswerWith(const match::Acknowledgement& ack) : ack_(ack) {}
    void SendShot(const GameSockets::PoolShot&, match::AckCallback callback, bool) override { callback(ack_); }
    void RequestState(match::MatchRootCallback) override {}

private:
    const match::Acknowledgement& ack_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    auto parsed = pool::json::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    const match::Acknowledgement ack = parsed.Ok() ? parsed.Value() : match::Acknowledgement();
    match::OfflineGameProvider provider;
    std::string error;
    match::MatchRootPtr root;
    bool forceRetry = false;
    (void)provider.CheckAck(ack, error, root, forceRetry);
    (void)provider.CheckAck(ack, error, root);
    AnswerWith sync(ack);
    match::ShotSender sender(sync);
    int events = 0;
    sender.OnShotAcknowledged.Subscribe([&](const match::MatchRootPtr&) { ++events; });
    sender.OnShotError.Subscribe([&](const std::string&) { ++events; });
    sender.SendShot(GameSockets::PoolShot{}, false);
    return 0;
}
