/*
 * Runs VpnDetectionService against a fake platform whose VPN flag and interface list are set for
 * each row of a table. A positive answer needs either the flag or an interface that is up and
 * looks like a tunnel by its type, name or description. The fake reaches the service through the
 * static PlatformShell, so each row installs its own and takes it out again.
 */
#include "foundation/vpndetection/VpnDetectionService.h"

#include "engine/platform/PlatformShell.h"

#include <gtest/gtest.h>

using app::VpnDetectionService;
using engine::NetworkInterfaceInfo;
using engine::NetworkInterfaceType;

TEST(VpnDetectionTest, TheVpnFlagOrAnUpTunnelLikeInterfaceMeansAVpn) {
    // An ordinary link that is up. Rows holding it show that it does not count as a VPN by itself.
    const NetworkInterfaceInfo eth{"eth0", "eth0", NetworkInterfaceType::Ethernet, true};
    struct Case {
        std::string name;
        bool transport;
        std::vector<NetworkInterfaceInfo> interfaces;
        bool vpn;
    };
    // Some rows leave a single clue: "dsl" has just its Ppp type, "bigtap3" a piece of its name,
    // "nic7" its description.
    for (const Case& c : std::vector<Case>{
             {"the platform's VPN flag", true, {eth}, true},
             {"tun0 up", false, {eth, {"tun0", "tun0", NetworkInterfaceType::Tunnel, true}}, true},
             {"tun0 down", false, {eth, {"tun0", "tun0", NetworkInterfaceType::Tunnel, false}}, false},
             {"WireGuard in the description", false,
              {eth, {"nic7", "My WireGuard Tunnel", NetworkInterfaceType::Unknown, true}}, true},
             {"a PPP link with a plain name", false, {{"dsl", "modem", NetworkInterfaceType::Ppp, true}}, true},
             {"a longer name holding tap", false, {{"bigtap3", "x", NetworkInterfaceType::Unknown, true}}, true},
             {"OpenVPN down", false, {{"ovpn", "OpenVPN", NetworkInterfaceType::Unknown, false}}, false},
             {"nothing suspicious", false,
              {eth, {"lo", "lo", NetworkInterfaceType::Loopback, true}, {"wlan0", "wlan0", NetworkInterfaceType::Wireless, true}},
              false},
             {"no interfaces at all", false, {}, false},
         }) {
        SCOPED_TRACE(c.name);
        engine::FakePlatform platform;
        platform.vpnTransport = c.transport;
        platform.interfaces = c.interfaces;
        // The shell is given the address of a local object, so it has to be reset before this pass
        // of the loop ends.
        engine::PlatformShell::Install(&platform);
        EXPECT_EQ(VpnDetectionService::IsVpnLikelyActive(), c.vpn);
        // This answer follows the flag alone: with tun0 up it stays false while the one above is
        // true.
        EXPECT_EQ(VpnDetectionService::IsAndroidVpnTransportActive(), c.transport);
        engine::PlatformShell::Install(nullptr);
    }
}
