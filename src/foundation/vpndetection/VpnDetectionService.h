#pragma once

#include <array>
#include <string_view>

namespace app {

// Whether a VPN or another tunnel likely carries the device's traffic: the platform's own VPN flag, else an up
// interface that is a tunnel or point-to-point link or whose name or description holds a VPN word. Asked anew
// on every call; a platform that cannot answer counts as no VPN.
class VpnDetectionService {
public:
    static constexpr std::array<std::string_view, 7> VpnNameHints{"tun",       "tap",     "ppp", "ipsec",
                                                                  "wireguard", "openvpn", "utun"};

    static bool IsVpnLikelyActive();
    static bool IsAndroidVpnTransportActive();
    static bool HasVpnLikeNetworkInterface();
};

} // namespace app
