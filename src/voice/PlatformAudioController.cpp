/*
 * Puts the device's audio into communication mode for a voice call, steers the sound to the best
 * ranked output and undoes both at the end. Initialize saves the old mode, switches and applies
 * the route; after that the device listener and the watchdog loop both lead back to ApplyRoute.
 * Android before SDK 31 has no communication devices to choose from, so there only the
 * speakerphone is switched. Route calls that throw are logged and do not reach the caller.
 */
#include "voice/PlatformAudioController.h"

#include "base/Format.h"
#include "engine/task/TaskDelay.h"
#include "voice/VoiceLog.h"

#include <exception>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "PlatformAudioController";
constexpr int FirstCommunicationDeviceSdk = 31;

std::string What(const std::exception& e) { return e.what(); }
} // namespace

PlatformAudioController::PlatformAudioController(std::shared_ptr<void> platformAudio, std::shared_ptr<IAudioRoute> route)
    : _platformAudio(std::move(platformAudio)), route_(std::move(route)) {}

// Smaller is better: type 4 with rank 1 wins over type 2 with rank 2. A type not listed gets
// NotRoutable, which must stay larger than each rank, as the searches below start from it.
int PlatformAudioController::RouteRank(int deviceType) {
    switch (deviceType) {
    case 7:
    case 23:
    case 26:
    case 27: return 0;
    case 3:
    case 4:
    case 22: return 1;
    case 2: return 2;
    default: return NotRoutable;
    }
}

// Without a route this gives 0, which sends callers down the path for older systems.
int PlatformAudioController::AndroidSdkInt() const { return route_ ? route_->SdkInt() : 0; }

void PlatformAudioController::Initialize() {
    if (!_platformAudio || !route_) {
        VoiceLog::Warn(Ctx, "Initialize called without the platform audio module; aborting.");
        return;
    }
    try {
        // Read before the switch, as Dispose goes back to it. A second call would save
        // communication mode itself as the mode to restore.
        _savedAudioMode = route_->GetMode();
        route_->SetMode(MODE_IN_COMMUNICATION);
        VoiceLog::Info(Ctx, base::Format("Audio mode -> MODE_IN_COMMUNICATION (was {0}).", _savedAudioMode));
    } catch (const std::exception& e) {
        VoiceLog::Warn(Ctx, "Failed to enter communication mode: " + What(e));
    }
    ApplyRoute();
    if (AndroidSdkInt() >= FirstCommunicationDeviceSdk) {
        try {
            // The listener refers back to this object, so it has to be unregistered before the
            // object goes.
            _routeListener = std::make_unique<CommunicationDeviceListener>(*this);
            route_->AddOnCommunicationDeviceChangedListener(_routeListener.get());
            VoiceLog::Info(Ctx, "Registered communication device listener.");
        } catch (const std::exception& e) {
            VoiceLog::Warn(Ctx, "Failed to register device listener: " + What(e));
        }
    }
}

void PlatformAudioController::ApplyRoute() {
    if (!route_ || disposed_) {
        return;
    }
    try {
        if (AndroidSdkInt() < FirstCommunicationDeviceSdk) {
            // With a headset or Bluetooth attached, turning the speakerphone on would pull the
            // sound away from it.
            if (route_->IsBluetoothA2dpOn() || route_->IsBluetoothScoOn() || route_->IsWiredHeadsetOn()) {
                VoiceLog::Info(Ctx, "External output attached; leaving OS routing.");
                return;
            }
            route_->SetSpeakerphoneOn(true);
            VoiceLog::Info(Ctx, "setSpeakerphoneOn(true)");
            return;
        }
        const auto current = route_->GetCommunicationDevice();
        const int currentId = current ? current->id : -1;
        const auto devices = route_->GetAvailableCommunicationDevices();
        std::optional<IAudioRoute::Device> kept;
        int keptRank = NotRoutable;
        for (const auto& d : devices) {
            const int rank = RouteRank(d.type);
            // Strictly smaller, so the first device of the best rank stays. For types 2, 4, 3 the
            // choice goes from 2 to 4, and 3 with the same rank changes nothing.
            if (rank < keptRank) {
                kept = d;
                keptRank = rank;
            }
        }
        if (!kept) {
            VoiceLog::Warn(Ctx, "No ranked communication device available; leaving default route.");
            return;
        }
        // The listener calls this method on each change, including one made here. Stopping when
        // the best device is already active lets that round end.
        if (kept->id == currentId) {
            VoiceLog::Info(Ctx, base::Format("Best route (type={0}) already active; skipping re-pin.", kept->type));
            return;
        }
        const bool answer = route_->SetCommunicationDevice(*kept);
        VoiceLog::Info(Ctx, base::Format("setCommunicationDevice(type={0}) -> {1}", kept->type, answer));
    } catch (const std::exception& e) {
        VoiceLog::Warn(Ctx, "Failed to set communication route: " + What(e));
    }
}

// Before SDK 31 the mode alone decides. From there on the current device must also have a rank,
// with no better one available.
bool PlatformAudioController::IsRouteApplied() {
    if (!IsInitialized() || disposed_ || !route_) {
        return false;
    }
    try {
        if (route_->GetMode() != MODE_IN_COMMUNICATION) {
            return false;
        }
        if (AndroidSdkInt() < FirstCommunicationDeviceSdk) {
            return true;
        }
        const auto current = route_->GetCommunicationDevice();
        return current && RouteRank(current->type) != NotRoutable && !ShouldReapply();
    } catch (const std::exception& e) {
        VoiceLog::Warn(Ctx, "Route check failed: " + What(e));
        return false;
    }
}

void PlatformAudioController::CommunicationDeviceListener::onCommunicationDeviceChanged(
    std::optional<IAudioRoute::Device> device) {
    VoiceLog::Info(Ctx, base::Format("Communication device changed (type={0}); re-evaluating route.",
                                     device ? device->type : -1));
    // The device passed in is only logged. ApplyRoute asks the platform again, so a late event
    // still acts on the present state.
    owner_.ApplyRoute();
}

// Compares ranks and not ids: with type 3 active and type 4 also there, both rank 1 and the route
// is left alone. No current device counts as NotRoutable, so any ranked one is then better. A null
// route_ leaves at the first test.
bool PlatformAudioController::ShouldReapply() {
    if (AndroidSdkInt() < FirstCommunicationDeviceSdk) {
        return false;
    }
    try {
        const auto current = route_->GetCommunicationDevice();
        const int currentRank = current ? RouteRank(current->type) : NotRoutable;
        int best = NotRoutable;
        for (const auto& d : route_->GetAvailableCommunicationDevices()) {
            best = std::min(best, RouteRank(d.type));
        }
        return best < currentRank;
    } catch (const std::exception& e) {
        VoiceLog::Warn(Ctx, "Route watchdog check failed: " + What(e));
        return false;
    }
}

engine::Task<void> PlatformAudioController::AndroidRouteWatchdog(engine::CancellationToken ct) {
    while (IsInitialized() && !ct.IsCancellationRequested()) {
        if (ShouldReapply()) {
            VoiceLog::Info(Ctx, "Route watchdog detected divergence; re-evaluating.");
            ApplyRoute();
        }
        // Both conditions are looked at again after each wait, so the loop can outlast the end of
        // the call by up to one interval.
        co_await engine::DelaySeconds(1.5, engine::DelayType::DeltaTime, ct);
    }
}

void PlatformAudioController::Dispose() {
    if (disposed_ || !route_) {
        _platformAudio.reset();
        return;
    }
    // The listener goes first. Clearing the device while it is registered could call ApplyRoute,
    // which would pin a device again, as disposed_ is not set yet.
    if (_routeListener) {
        try {
            route_->RemoveOnCommunicationDeviceChangedListener(_routeListener.get());
        } catch (const std::exception& e) {
            VoiceLog::Warn(Ctx, "Failed to unregister device listener: " + What(e));
        }
        _routeListener.reset();
    }
    // Without the module Initialize changed nothing, so there is nothing to put back.
    if (_platformAudio) {
        try {
            if (AndroidSdkInt() >= FirstCommunicationDeviceSdk) {
                route_->ClearCommunicationDevice();
            } else {
                route_->SetSpeakerphoneOn(false);
            }
            VoiceLog::Info(Ctx, "Restored default audio route.");
        } catch (const std::exception& e) {
            VoiceLog::Warn(Ctx, "Failed to clear communication route: " + What(e));
        }
        // A try of its own, so that the mode is restored even when clearing the route threw.
        try {
            route_->SetMode(_savedAudioMode);
            VoiceLog::Info(Ctx, base::Format("Audio mode restored ({0}).", _savedAudioMode));
        } catch (const std::exception& e) {
            VoiceLog::Warn(Ctx, "Failed to restore audio mode: " + What(e));
        }
    }
    disposed_ = true;
    _platformAudio.reset();
}

} // namespace Morvix::MorvixApp::Network::Voice
