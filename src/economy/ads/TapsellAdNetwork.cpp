/*
 * Runs the life of rewarded ads zone by zone. The first adapter to wake registers with the
 * dispatcher and preloads its zones; a request marks its zone as loading, and the SDK's answer
 * moves it to loaded or drops it. A show uses the stored ad id, or waits for the load first, and
 * when the ad closes or fails the zone is forgotten and requested again. The records are static
 * and shared with the SDK callbacks, which is why a generation number guards the load answers and
 * destruction clears everything.
 */
#include "economy/ads/TapsellAdNetwork.h"

#include "base/StaticResets.h"
#include "economy/ads/AdNetworksController.h"
#include "economy/ads/AdNetwrokListener.h"
#include "economy/ads/RewardedAdSdk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/TaskDelay.h"

namespace economy {

namespace {
using engine::Log;
}

void TapsellAdNetwork::Awake() {
    // The first instance wins. A later one returns before Initialize, so it neither subscribes nor
    // starts a preload.
    if (tapsellAdNetwork && tapsellAdNetwork != this) {
        // The live adapter keeps its records and registration.
        duplicate_ = true;
        engine::Object::Destroy(GetGameObject());
        return;
    }
    tapsellAdNetwork = this;
    Initialize();
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void TapsellAdNetwork::Initialize() {
    Log::Info("[RewardAd] TapsellAdNetwork.Initialize");
    RewardedAdSdk::Current().SetUserConsent(true);
    AdNetworksController::SubscribeAdNetwork(this);
    PreloadAllRewardedVideos().Forget();
}

engine::Task<void> TapsellAdNetwork::PreloadAllRewardedVideos() {
    std::vector<std::string> zones;
    for (const std::string& z : _rewardedVideoZoneIDs) {
        if (!z.empty()) {
            zones.push_back(z);
        }
    }
    if (zones.empty()) {
        Log::Warning("[RewardAd] TapsellAdNetwork.PreloadAllRewardedVideos — no zone IDs configured for preloading!");
        co_return;
    }
    Log::Info("[RewardAd] TapsellAdNetwork.PreloadAllRewardedVideos — " + std::to_string(zones.size()) +
              " zones, " + std::to_string(_preloadDelayMs) + " ms apart");
    const engine::CancellationToken token = _preloadCts.Token();
    for (size_t i = 0; i < zones.size(); ++i) {
        if (token.IsCancellationRequested()) {
            Log::Info("[RewardAd] TapsellAdNetwork.PreloadAllRewardedVideos — cancelled, stopping preload loop.");
            co_return;
        }
        const std::string& zone = zones[i];
        if (IsLoaded(zone) || IsLoading(zone)) {
            Log::Info("[RewardAd] TapsellAdNetwork.PreloadAllRewardedVideos — skipping zone " + zone +
                      " (loaded or loading)");
            continue;
        }
        // The result is not looked at: a zone that fails to load does not stop the ones after it.
        co_await RequestRewardedVideoAsync(zone, token);
        // The pause falls between zones, not after the last: three zones at 2000 ms give two
        // pauses, 4 seconds on top of the loading itself.
        if (i + 1 < zones.size()) {
            try {
                co_await engine::Delay(_preloadDelayMs, token);
            } catch (const engine::OperationCanceledException&) {
                Log::Info("[RewardAd] TapsellAdNetwork.PreloadAllRewardedVideos — cancelled, stopping preload loop.");
                co_return;
            }
        }
    }
    Log::Info("[RewardAd] TapsellAdNetwork.PreloadAllRewardedVideos — preload loop complete.");
}

// The zone is taken by value because the coroutine outlives the call, and a reference could point
// to a string that is gone after the first wait.
engine::Task<bool> TapsellAdNetwork::RequestRewardedVideoAsync(std::string zone, engine::CancellationToken token) {
    if (zone.empty()) {
        Log::Warning("[RewardAd] TapsellAdNetwork.RequestRewardedVideoAsync — zoneID is null/empty.");
        co_return false;
    }
    if (IsLoaded(zone)) {
        Log::Info("[RewardAd] TapsellAdNetwork.RequestRewardedVideoAsync — already loaded: " + zone);
        co_return true;
    }
    try {
        // A load is already running for this zone, so this caller waits for its outcome instead of
        // asking the SDK twice.
        if (IsLoading(zone)) {
            while (IsLoading(zone) && !token.IsCancellationRequested()) {
                co_await engine::NextFrame(token);
            }
            co_return IsLoaded(zone);
        }
        _loadingRewardZones.insert(zone);
        engine::CompletionSource<bool> done;
        // The counter goes up on destruction and on Reset. An answer to a request made at
        // generation 4 is dropped once the counter stands at 5, so it cannot write into the
        // cleared records.
        const int generation = _generation;
        RewardedAdSdk::Current().RequestRewardedAd(
            zone,
            [zone, done, generation](const std::string& adId) mutable {
                if (generation != _generation) {
                    return;
                }
                // The records change before the event is raised, so a listener that checks
                // IsLoaded already sees the new state.
                _loadedRewardAds[zone] = adId;
                _loadingRewardZones.erase(zone);
                AdNetwrokListener::OnRequestSucces.SafeRaise(zone);
                done.TrySetResult(true);
            },
            [zone, done, generation](const std::string& error) mutable {
                if (generation != _generation) {
                    return;
                }
                _loadedRewardAds.erase(zone);
                _loadingRewardZones.erase(zone);
                AdNetwrokListener::OnRequestFailed.SafeRaise(zone, error);
                done.TrySetResult(false);
            });
        // Waiting frame by frame with the token lets a cancellation end the wait even when the
        // SDK's answer is dropped or never comes.
        while (!done.IsCompleted()) {
            co_await engine::NextFrame(token);
        }
        co_return done.GetTask().Result();
    } catch (const engine::OperationCanceledException&) {
        co_return false;
    }
}

void TapsellAdNetwork::RequestRewardedVideo(const std::string& zone) {
    if (zone.empty()) {
        Log::Warning("[RewardAd] Tapsell.RequestRewardedVideo — zoneID is null/empty, skipping.");
        return;
    }
    if (IsLoaded(zone) || IsLoading(zone)) {
        Log::Info("[RewardAd] Tapsell.RequestRewardedVideo — already loaded or loading, skipping. zoneID=" + zone);
        return;
    }
    RequestRewardedVideoAsync(zone, _preloadCts.Token()).Forget();
}

void TapsellAdNetwork::ShowRewardedVideo(const std::string& zone) {
    auto it = _loadedRewardAds.find(zone);
    Log::Info("[RewardAd] Tapsell.ShowRewardedVideo zoneID=" + zone +
              " adId=" + (it != _loadedRewardAds.end() ? it->second : std::string("(none)")));
    if (zone.empty()) {
        Log::Warning("[RewardAd] Tapsell.ShowRewardedVideo zoneID is null/empty — cannot show. zoneID='" + zone + "'");
        return;
    }
    // A loaded ad is shown at once; otherwise a zone that is not yet loading is requested, and the
    // show goes on in ShowWhenLoaded.
    if (it != _loadedRewardAds.end()) {
        Show(zone, it->second);
        return;
    }
    if (!IsLoading(zone)) {
        Log::Warning("[RewardAd] Tapsell.ShowRewardedVideo — ad not loaded for zoneID=" + zone +
                     ". Requesting now before showing. The ad may not appear instantly.");
        RequestRewardedVideo(zone);
    }
    // The SDK knows ads by their id, never by zone: wait for the load instead of handing it the zone.
    ShowWhenLoaded(zone).Forget();
}

engine::Task<void> TapsellAdNetwork::ShowWhenLoaded(std::string zone) {
    const engine::CancellationToken token = _preloadCts.Token();
    float waited = 0;
    try {
        // Unscaled time keeps the limit in real seconds even when the game's time scale is zero.
        // At 9.9 seconds, 9900 is below 10000 and the wait goes on; at 10 seconds it ends.
        while (IsLoading(zone) && waited * 1000 < ShowLoadWaitMs) {
            co_await engine::NextFrame(token);
            waited += engine::Time::UnscaledDeltaTime();
        }
    } catch (const engine::OperationCanceledException&) {
        // A cancelled wait ends quietly, without an OnFailed event.
        co_return;
    }
    // The wait may have ended by success, failure or timeout, so the record decides. After a
    // timeout the load itself carries on, and its ad can serve a later show.
    auto it = _loadedRewardAds.find(zone);
    if (it == _loadedRewardAds.end()) {
        Log::Warning("[RewardAd] Tapsell.ShowRewardedVideo — no ad could be loaded for zoneID=" + zone);
        AdNetwrokListener::OnFailed.SafeRaise(zone, "ad not loaded");
        co_return;
    }
    Show(zone, it->second);
}

void TapsellAdNetwork::Show(const std::string& zone, const std::string& adId) {
    IRewardedAdSdk::ShowCallbacks cb;
    // The callbacks capture the zone by value and use only static members, so they do not depend
    // on the adapter object still being there.
    cb.impression = [zone] { AdNetwrokListener::OnImpression.SafeRaise(zone); };
    cb.click = [zone] { AdNetwrokListener::OnClicked.SafeRaise(zone); };
    cb.closed = [zone](AdCompletionStatus status) {
        // Forgotten before the reload, since RequestRewardedVideo skips a zone that still counts
        // as loaded.
        Forget(zone);
        Log::Info("[RewardAd] Tapsell ad closed. zoneID=" + zone + " status=" + std::to_string(static_cast<int>(status)));
        Reload(zone);
        AdNetwrokListener::OnClosed.SafeRaise(zone, status);
    };
    cb.showFailed = [zone](const std::string& message) {
        Forget(zone);
        Reload(zone);
        AdNetwrokListener::OnFailed.SafeRaise(zone, message);
    };
    // The reward leaves the zone's record alone; closing the ad is what clears it.
    cb.rewarded = [zone] { AdNetwrokListener::OnRewarded.SafeRaise(zone); };
    Log::Info("[RewardAd] Tapsell.ShowRewardedVideo — showing adId=" + adId + " zoneID=" + zone);
    // adId can refer to the map entry that Forget erases, so this relies on the SDK calling closed
    // and showFailed only after this call.
    RewardedAdSdk::Current().ShowRewardedAd(adId, std::move(cb));
}

void TapsellAdNetwork::Forget(const std::string& zone) {
    _loadedRewardAds.erase(zone);
    _loadingRewardZones.erase(zone);
}

void TapsellAdNetwork::Reload(const std::string& zone) {
    // An ad can close after its adapter is gone, and then there is nothing left to load the next
    // one.
    if (tapsellAdNetwork) {
        tapsellAdNetwork->RequestRewardedVideo(zone);
    }
}

void TapsellAdNetwork::OnDestroy() {
    if (duplicate_ || tapsellAdNetwork != this) {
        // A duplicate never owned the shared records or the registration.
        engine::Behaviour::OnDestroy();
        return;
    }
    // Cancelling ends the preload loop and the pending waits, and the new generation shuts out SDK
    // answers still on their way. The base call comes last and takes the handlers out of the
    // dispatcher.
    _preloadCts.Cancel();
    ++_generation;
    _loadedRewardAds.clear();
    _loadingRewardZones.clear();
    tapsellAdNetwork = nullptr;
    AdNetworkBase::OnDestroy();
}

void TapsellAdNetwork::Reset() {
    // The adapter object itself is left alone, and with the pointer cleared its later OnDestroy
    // takes the early branch and does not unsubscribe.
    tapsellAdNetwork = nullptr;
    _loadedRewardAds.clear();
    _loadingRewardZones.clear();
    ++_generation;
}

} // namespace economy

const bool resetTapsellAfterEachTest = base::StaticResets::Add("TapsellAdNetwork", &economy::TapsellAdNetwork::Reset);
