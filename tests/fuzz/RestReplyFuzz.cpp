// Every reply the REST layer reads: the envelope and each payload record, the raw-token merge and the log redaction.
#include "foundation/models/ApiPayloads.h"
#include "foundation/models/PublicUserDataModel.h"
#include "foundation/models/Response.h"
#include "foundation/models/SettingsItems.h"
#include "foundation/models/SettingsModel.h"
#include "foundation/models/SettingsVersionModel.h"
#include "foundation/models/UserDataModel.h"
#include "net/http/LogRedaction.h"
#include "net/http/ResponseExtensions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace {

namespace Api = Tavrin::Network::Api;

// Runs one text through the reply reader once for each payload type and discards the results, so a
// run fails only by crashing or by something escaping the reader. A reply that reads is also given
// its raw text and has its body written back out, which takes the parsed values through the writer
// too. After those passes the target skips the envelope reader, attaches the text to an empty
// reply and merges single keys out of it.
template <class X>
void ReadAs(std::string_view text) {
    Kavo::Core::Response<X> reply;
    if (Kavo::Core::ReadReply(text, reply)) {
        Kavo::Core::AttachRaw(&reply, text);
        (void)reply.Status();
        // With void there is no body type to write, so this branch must be dropped at compile
        // time. For the other types the body can still be absent after a successful read, hence
        // the check inside.
        if constexpr (!std::is_void_v<X>) {
            if (reply.Body()) {
                (void)pool::json::Write(*reply.Body());
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A view of the fuzzer's own buffer: it has no terminating zero and holds only for this call.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAs<void>(text);
    ReadAs<Api::UserDataModel>(text);
    ReadAs<Api::PublicUserDataModel>(text);
    ReadAs<Api::SettingsModel>(text);
    ReadAs<Api::SettingsItems>(text);
    ReadAs<net::SettingsVersionModel>(text);
    ReadAs<Api::ChangeNameData>(text);
    ReadAs<Api::BuyInventoryItemData>(text);
    ReadAs<Api::EquipItemApiData>(text);
    ReadAs<Api::ClaimItemApiData>(text);
    ReadAs<Api::ClaimTaskApiData>(text);
    ReadAs<Api::DeleteProgressNotifApiData>(text);
    ReadAs<Api::GetFreeCoinData>(text);
    ReadAs<Api::LeaderboardDataModel>(text);
    ReadAs<Api::ReportUserData>(text);

    Kavo::Core::Response<> raw;
    // No ReadReply comes first, so the merges below also meet text that the envelope reader would
    // refuse.
    Kavo::Core::AttachRaw(&raw, text);
    Api::UserStats stats;
    Kavo::Core::ResponseMergeExtensions::PopulateFromBody(&raw, "stats", &stats);
    // The first merge fills a single record, this one a list.
    std::vector<Api::UserClaimables> claimables;
    Kavo::Core::ResponseMergeExtensions::PopulateFromBody(&raw, "claimables", &claimables);
    (void)Kavo::Core::LogRedaction::Body(text);
    return 0;
}
