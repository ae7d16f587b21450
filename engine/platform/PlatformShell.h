#pragma once

#include "engine/task/CancellationToken.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class NetworkInterfaceType { Unknown, Ethernet, Wireless, Loopback, Tunnel, Ppp };

struct NetworkInterfaceInfo {
    std::string name;
    std::string description;
    NetworkInterfaceType type = NetworkInterfaceType::Unknown;
    bool up = false;
};

struct LocalNotification {
    int id = 0;
    std::string channel;
    std::string group;
    std::string title;
    std::string body;
    int64_t fireAtUnixMs = 0;
};

// What the app asks of the device it runs on. The desktop stands in for the phone; tests install FakePlatform.
class PlatformShell {
public:
    using ResolveCallback = std::function<void(std::vector<std::string> addresses, std::string error)>;

    virtual ~PlatformShell() = default;

    virtual std::string AppVersion() const = 0;
    virtual std::string PackageId() const = 0;
    // Hands a web or store address to the desktop; false when it was refused or nothing could open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual void Quit() = 0;
    // Stable for this device and app; never the raw machine identity.
    virtual std::string DeviceUniqueId() = 0;
    // The system language by its English name ("Persian", "English", ...).
    virtual std::string SystemLanguage() const = 0;
    virtual NetworkReachability Reachability() const = 0;
    virtual std::vector<NetworkInterfaceInfo> NetworkInterfaces() const = 0;
    // The phone's own "the active network is a VPN" flag; the desktop has none.
    virtual bool VpnTransportActive() const = 0;
    // Resolves on a worker thread; `done` runs on the main thread.
    virtual void ResolveHost(const std::string& host, ResolveCallback done) = 0;
    virtual void ScheduleNotification(const LocalNotification& notification) = 0;
    virtual void CancelAllNotifications() = 0;
    virtual bool HasMicrophonePermission() const = 0;
    // `done` gets the answer on the main thread.
    virtual void RequestMicrophonePermission(std::function<void(bool granted)> done) = 0;
    // Routes audio for a call (a no-op on the desktop).
    virtual void SetCommunicationMode(bool inCall) = 0;
    // The start-up data a messenger hands the app when it runs the app as its mini-app; none when no messenger
    // hosts the app, as on the desktop.
    virtual std::optional<std::string> MessengerInitData() const { return std::nullopt; }

    // The platform in use (the desktop unless one was installed).
    static PlatformShell& Current();
    // Installs `platform` (not owned); null restores the desktop.
    static void Install(PlatformShell* platform);
};

// Addresses a desktop may open: http, https, mailto and store schemes ("myket"); no spaces, controls or leading '-'.
bool IsOpenableUrl(const std::string& url);

class DesktopPlatform final : public PlatformShell {
public:
    DesktopPlatform(std::string appVersion = "1.0.0", std::string packageId = "pool-client");
    std::string AppVersion() const override { return version_; }
    std::string PackageId() const override { return packageId_; }
    bool OpenUrl(const std::string& url) override;
    void Quit() override;
    std::string DeviceUniqueId() override;
    std::string SystemLanguage() const override;
    NetworkReachability Reachability() const override;
    std::vector<NetworkInterfaceInfo> NetworkInterfaces() const override;
    bool VpnTransportActive() const override { return false; }
    void ResolveHost(const std::string& host, ResolveCallback done) override;
    void ScheduleNotification(const LocalNotification& notification) override;
    void CancelAllNotifications() override;
    bool HasMicrophonePermission() const override { return true; }
    void RequestMicrophonePermission(std::function<void(bool granted)> done) override;
    void SetCommunicationMode(bool) override {}

    void SetAppVersion(std::string v) { version_ = std::move(v); }
    void SetPackageId(std::string id) { packageId_ = std::move(id); }
    const std::vector<LocalNotification>& Notifications() const { return notifications_; }

private:
    std::string version_;
    std::string packageId_;
    std::string deviceId_;
    std::vector<LocalNotification> notifications_;
    CancellationTokenSource pending_;
};

// A platform that records what the app asked and answers what the test set.
class FakePlatform final : public PlatformShell {
public:
    std::string version = "1.0.0";
    std::string packageId = "test.package";
    std::string deviceId = "FAKE-DEVICE";
    std::string language = "English";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<NetworkInterfaceInfo> interfaces;
    bool vpnTransport = false;
    bool microphone = true;
    bool openSucceeds = true;
    std::map<std::string, std::vector<std::string>> hosts;
    std::vector<std::string> openedUrls;
    std::vector<LocalNotification> notifications;
    int quitCalls = 0;
    bool inCall = false;
    std::optional<std::string> messengerInitData;

    std::string AppVersion() const override { return version; }
    std::string PackageId() const override { return packageId; }
    bool OpenUrl(const std::string& url) override;
    void Quit() override { ++quitCalls; }
    std::string DeviceUniqueId() override { return deviceId; }
    std::string SystemLanguage() const override { return language; }
    NetworkReachability Reachability() const override { return reachability; }
    std::vector<NetworkInterfaceInfo> NetworkInterfaces() const override { return interfaces; }
    bool VpnTransportActive() const override { return vpnTransport; }
    void ResolveHost(const std::string& host, ResolveCallback done) override;
    void ScheduleNotification(const LocalNotification& n) override { notifications.push_back(n); }
    void CancelAllNotifications() override { notifications.clear(); }
    bool HasMicrophonePermission() const override { return microphone; }
    void RequestMicrophonePermission(std::function<void(bool granted)> done) override;
    void SetCommunicationMode(bool call) override { inCall = call; }
    std::optional<std::string> MessengerInitData() const override { return messengerInitData; }
};

} // namespace engine
