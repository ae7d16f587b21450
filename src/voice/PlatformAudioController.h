#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <climits>
#include <memory>
#include <optional>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice {

// The platform's audio manager as the route control needs it (Android's AudioManager on a phone). Every call
// may throw; the controller logs and goes on.
class IAudioRoute {
public:
    struct Device {
        int id = 0;
        int type = 0;
    };
    class DeviceListener {
    public:
        virtual ~DeviceListener() = default;
        virtual void onCommunicationDeviceChanged(std::optional<Device> device) = 0;
    };

    virtual ~IAudioRoute() = default;
    virtual int SdkInt() const = 0;
    virtual int GetMode() = 0;
    virtual void SetMode(int mode) = 0;
    virtual std::optional<Device> GetCommunicationDevice() = 0;
    virtual std::vector<Device> GetAvailableCommunicationDevices() = 0;
    virtual bool SetCommunicationDevice(const Device& device) = 0;
    virtual void ClearCommunicationDevice() = 0;
    virtual void SetSpeakerphoneOn(bool on) = 0;
    virtual bool IsBluetoothA2dpOn() = 0;
    virtual bool IsBluetoothScoOn() = 0;
    virtual bool IsWiredHeadsetOn() = 0;
    virtual void AddOnCommunicationDeviceChangedListener(DeviceListener* listener) = 0;
    virtual void RemoveOnCommunicationDeviceChangedListener(DeviceListener* listener) = 0;
};

// The desktop: no call mode, one output, the loudspeaker, already in use.
class DesktopAudioRoute final : public IAudioRoute {
public:
    int SdkInt() const override { return 31; }
    int GetMode() override { return mode_; }
    void SetMode(int mode) override { mode_ = mode; }
    std::optional<Device> GetCommunicationDevice() override { return Device{1, 2}; }
    std::vector<Device> GetAvailableCommunicationDevices() override { return {Device{1, 2}}; }
    bool SetCommunicationDevice(const Device&) override { return true; }
    void ClearCommunicationDevice() override {}
    void SetSpeakerphoneOn(bool) override {}
    bool IsBluetoothA2dpOn() override { return false; }
    bool IsBluetoothScoOn() override { return false; }
    bool IsWiredHeadsetOn() override { return false; }
    void AddOnCommunicationDeviceChangedListener(DeviceListener*) override {}
    void RemoveOnCommunicationDeviceChangedListener(DeviceListener*) override {}

private:
    int mode_ = 0;
};

// Puts the platform into call audio for a voice room and keeps it on the best output device.
class PlatformAudioController final {
public:
    static constexpr int MODE_IN_COMMUNICATION = 3;
    static constexpr int NotRoutable = INT_MAX;

    class CommunicationDeviceListener final : public IAudioRoute::DeviceListener {
    public:
        explicit CommunicationDeviceListener(PlatformAudioController& owner) : owner_(owner) {}
        void onCommunicationDeviceChanged(std::optional<IAudioRoute::Device> device) override;

    private:
        PlatformAudioController& owner_;
    };

    // `platformAudio` is the handle of the room's audio device module; the controller is live while it is set.
    PlatformAudioController(std::shared_ptr<void> platformAudio, std::shared_ptr<IAudioRoute> route);
    ~PlatformAudioController() { Dispose(); }
    PlatformAudioController(const PlatformAudioController&) = delete;
    PlatformAudioController& operator=(const PlatformAudioController&) = delete;

    bool IsInitialized() const { return _platformAudio != nullptr; }
    void Initialize();
    void ApplyRoute();
    // The call route is in force: call mode is on and, where the platform picks devices, the best one carries it.
    bool IsRouteApplied();
    // Re-applies the route every 1.5 s of game time whenever a better device is available, until disposal.
    engine::Task<void> AndroidRouteWatchdog(engine::CancellationToken ct);
    void Dispose();

    static int RouteRank(int deviceType);
    int AndroidSdkInt() const;

private:
    bool ShouldReapply();

    std::shared_ptr<void> _platformAudio;
    std::unique_ptr<CommunicationDeviceListener> _routeListener;
    int _savedAudioMode = 0;
    std::shared_ptr<IAudioRoute> route_;
    bool disposed_ = false;
};

} // namespace Morvix::MorvixApp::Network::Voice
