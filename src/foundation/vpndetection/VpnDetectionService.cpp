/*
 * Combines two independent checks on the current platform shell, and one positive answer is
 * enough. The transport flag is asked first, and the interface scan runs only when that gives
 * false. Each check catches its own exceptions, so a failing first one still lets the second run.
 */
#include "foundation/vpndetection/VpnDetectionService.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

#include <algorithm>
#include <exception>
#include <string>

namespace app {

bool VpnDetectionService::IsVpnLikelyActive() { return IsAndroidVpnTransportActive() || HasVpnLikeNetworkInterface(); }

bool VpnDetectionService::IsAndroidVpnTransportActive() {
    try {
        return engine::PlatformShell::Current().VpnTransportActive();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[VpnDetection] Android transport check failed: ") + e.what());
        return false;
    }
}

bool VpnDetectionService::HasVpnLikeNetworkInterface() {
    try {
        for (const engine::NetworkInterfaceInfo& nic : engine::PlatformShell::Current().NetworkInterfaces()) {
            if (!nic.up) {
                continue;
            }
            if (nic.type == engine::NetworkInterfaceType::Tunnel || nic.type == engine::NetworkInterfaceType::Ppp) {
                return true;
            }
            // The space stops a hint from matching across the end of the name and the start of the
            // description.
            std::string text = nic.name + " " + nic.description;
            std::transform(text.begin(), text.end(), text.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            // Hints match as plain substrings of the lowercased text, so "TUN0" matches "tun". A
            // new hint must be lowercase to match.
            for (std::string_view hint : VpnNameHints) {
                if (text.find(hint) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[VpnDetection] Interface scan failed: ") + e.what());
        return false;
    }
}

} // namespace app
