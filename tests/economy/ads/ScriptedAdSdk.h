#pragma once

#include "economy/ads/RewardedAdSdk.h"
#include "engine/task/TaskDelay.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace adtest {

// The ad SDK as a test scripts it: each zone's loads succeed (or fail) some frames later, each show plays the next
// scripted ending. Unscripted loads succeed on the next frame; unscripted shows complete with their reward.
class ScriptedAdSdk : public economy::IRewardedAdSdk {
public:
    struct Load {
        bool ok = true;
        int frames = 1;
        std::string error = "no fill";
    };
    enum class Ending {
        RewardThenClose, // completed: the reward, then the close
        CloseThenReward, // completed, the reward arriving three frames after the close
        Skip,            // closed early, no reward
        SkipThenReward,  // closed early, then a stray reward
        ShowFailed,
        Hang,            // nothing at all comes back
    };

    bool consent = false;
    std::map<std::string, std::deque<Load>> loads;
    std::deque<Ending> shows;
    std::vector<std::string> requested; // zones, in order
    std::vector<std::string> shownIds;  // ad ids handed to show
    ShowCallbacks lastShow;             // the last show's callbacks, for a test to answer by hand
    int nextId = 1;

    void SetUserConsent(bool given) override { consent = given; }
    void RequestRewardedAd(const std::string& zone, std::function<void(const std::string&)> onSuccess,
                           std::function<void(const std::string&)> onFailure) override {
        requested.push_back(zone);
        Load l;
        if (auto it = loads.find(zone); it != loads.end() && !it->second.empty()) {
            l = it->second.front();
            it->second.pop_front();
        }
        const std::string id = "ad-" + zone + "-" + std::to_string(nextId++);
        After(l.frames, [l, id, onSuccess, onFailure] { l.ok ? onSuccess(id) : onFailure(l.error); });
    }
    void ShowRewardedAd(const std::string& adId, ShowCallbacks cb) override {
        shownIds.push_back(adId);
        lastShow = cb;
        Ending e = Ending::RewardThenClose;
        if (!shows.empty()) {
            e = shows.front();
            shows.pop_front();
        }
        switch (e) {
        case Ending::RewardThenClose:
            After(1, [cb] { cb.impression(); });
            After(2, [cb] { cb.rewarded(); });
            After(3, [cb] { cb.closed(economy::AdCompletionStatus::Completed); });
            break;
        case Ending::CloseThenReward:
            After(1, [cb] { cb.impression(); });
            After(2, [cb] { cb.closed(economy::AdCompletionStatus::Completed); });
            After(5, [cb] { cb.rewarded(); });
            break;
        case Ending::Skip:
            After(1, [cb] { cb.impression(); });
            After(2, [cb] { cb.closed(economy::AdCompletionStatus::Skipped); });
            break;
        case Ending::SkipThenReward:
            After(1, [cb] { cb.impression(); });
            After(2, [cb] { cb.closed(economy::AdCompletionStatus::Skipped); });
            After(4, [cb] { cb.rewarded(); });
            break;
        case Ending::ShowFailed:
            After(1, [cb] { cb.showFailed("playback error"); });
            break;
        case Ending::Hang:
            break;
        }
    }

private:
    static void After(int frames, std::function<void()> work) {
        [](int n, std::function<void()> w) -> engine::Task<void> {
            co_await engine::DelayFrame(n);
            w();
        }(frames, std::move(work)).Forget();
    }
};

} // namespace adtest
