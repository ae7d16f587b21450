/*
 * Turns the text of one Janus message into a flat struct, treating absent or wrongly typed
 * optional fields as empty, so that only bad JSON, a non-object or a missing "janus" makes Parse
 * fail.
 */
#include "voice/janus/JanusMessage.h"

namespace Morvix::MorvixApp::Network::Voice::Janus {
namespace {

using pool::json::Json;

// Negative, fractional, textual and missing values give 0, which callers read as no id.
std::uint64_t UnsignedAt(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_unsigned()) {
        return 0;
    }
    return it->get<std::uint64_t>();
}

std::string TextAt(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

base::Result<JanusMessage> JanusMessage::Parse(std::string_view text) {
    auto parsed = pool::json::ParseJson(text);
    if (!parsed) {
        return parsed.GetError();
    }
    const Json& j = parsed.Value();
    if (!j.is_object()) {
        return base::Error{"", "a Janus message is not a JSON object"};
    }
    JanusMessage m;
    m.janus = TextAt(j, "janus");
    if (m.janus.empty()) {
        return base::Error{"", "a Janus message without \"janus\""};
    }
    m.transaction = TextAt(j, "transaction");
    m.sessionId = UnsignedAt(j, "session_id");
    m.sender = UnsignedAt(j, "sender");
    // For {"janus":"success","data":{"id":7}} dataId becomes 7.
    if (const auto d = j.find("data"); d != j.end() && d->is_object()) {
        m.dataId = UnsignedAt(*d, "id");
    }
    if (const auto e = j.find("error"); e != j.end() && e->is_object()) {
        const auto code = e->find("code");
        // An error object without an integer code gives -1, which keeps it apart from the 0 of a
        // message without an error.
        m.errorCode = code != e->end() && code->is_number_integer() ? code->get<int>() : -1;
        m.errorReason = TextAt(*e, "reason");
    }
    if (const auto p = j.find("plugindata"); p != j.end() && p->is_object()) {
        // Only the inner "data" is kept. Without it pluginData stays unset, which RequestAsync
        // treats as a failed request.
        if (const auto d = p->find("data"); d != p->end() && d->is_object()) {
            m.pluginData = *d;
        }
    }
    return m;
}

} // namespace Morvix::MorvixApp::Network::Voice::Janus
