/*
 * Measures, shortens and masks the messenger's start-up text for the log. Start launches a routine
 * that waits a frame, reads the text once and logs its length, a preview and the full line. Length
 * and Preview step through the UTF-8 bytes one decoded character at a time, while Redacted works
 * on the fields between '&' signs.
 */
#include "net/auth/BaleBridgeProbe.h"

#include "base/Utf8.h"
#include "engine/core/Log.h"
#include "net/auth/BaleBridge.h"
#include "net/http/LogRedaction.h"

namespace Tavrin::Network::Auth {

namespace {

constexpr std::size_t PreviewUnits = 160;

// UTF-16 needs a surrogate pair above 0xFFFF: the emoji U+1F600 counts as 2, the letter 'a' as 1.
std::size_t Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

} // namespace

std::size_t BaleBridgeProbe::Length(std::string_view data) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < data.size();) {
        auto cp = base::Utf8::Decode(data, pos);
        units += Utf16Units(cp.value);
        // The loop ends only because Decode reports a length of at least one byte.
        pos += cp.length;
    }
    return units;
}

std::string BaleBridgeProbe::Preview(std::string_view data) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        auto cp = base::Utf8::Decode(data, pos);
        // Tested before the character is added: at 159 units an emoji would make 161, so the
        // preview stops at 159.
        if (units + Utf16Units(cp.value) > PreviewUnits) {
            break;
        }
        units += Utf16Units(cp.value);
        pos += cp.length;
    }
    return std::string(data.substr(0, pos));
}

std::string BaleBridgeProbe::Redacted(std::string_view data) {
    // Form-encoded fields ("query_id=...&user=...&auth_date=...&hash=..."): the signature fields prove who the
    // player is to the mini-app's server.
    std::string out;
    std::size_t start = 0;
    while (start <= data.size()) {
        std::size_t end = data.find('&', start);
        std::string_view field = data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t eq = field.find('=');
        std::string_view key = field.substr(0, eq);
        // The key must match exactly and have a '='. "hash=abc&user=1" becomes "hash=", the mask,
        // then "&user=1"; a bare "hash" is copied unchanged.
        if (eq != std::string_view::npos && (key == "hash" || key == "signature")) {
            out.append(key).append("=").append(Kavo::Core::LogRedaction::Mask);
        } else {
            out.append(field);
        }
        if (end == std::string_view::npos) {
            break;
        }
        out.push_back('&');
        start = end + 1;
    }
    return Kavo::Core::LogRedaction::PhoneNumbers(out);
}

void BaleBridgeProbe::Start() {
    if (!logOnStart) {
        return;
    }
    StartRoutine(LogInitData());
}

engine::Routine BaleBridgeProbe::LogInitData() {
    co_await engine::WaitNextFrame();
    std::string data = BaleBridge::GetWebAppInitData();
    engine::Log::Info("[BaleBridgeProbe] initData.length=" + std::to_string(Length(data)));
    // Shortened first and masked second, so the limit counts the original characters and not the
    // mask.
    engine::Log::Info("[BaleBridgeProbe] initData.preview=" + (data.empty() ? std::string("(empty)") : Redacted(Preview(data))));
    engine::Log::Info("[BaleBridgeProbe] initData.full=" + Redacted(data));
}

} // namespace Tavrin::Network::Auth
