/*
 * Stands in for the scene loader, screen host, bootstrapper and music player. All four append to
 * one Calls object passed in by reference, so a test sees the order of requests across services,
 * and that object must outlive them. Most requests complete at once; a test that needs to look at
 * a plan midway puts a completion source in a held map under the scene or screen name and
 * completes it later.
 */
#pragma once
// Route services that record what the plans ask of them; a scene load or a page can be held open.

#include "app/routing/IBootstrapper.h"
#include "app/routing/ISceneLoader.h"
#include "app/routing/IUIHost.h"
#include "engine/core/Errors.h"
#include "engine/task/CompletionSource.h"
#include "foundation/audio/IMusicPlayer.h"

#include <map>
#include <string>
#include <vector>

namespace routetest {

using Kavo::Navigation::Routing::IBootstrapper;
using Kavo::Navigation::Routing::IMusicPlayer;
using Kavo::Navigation::Routing::ISceneLoader;
using Kavo::Navigation::Routing::IUIHost;
using Zolt::UI::Controller::UIShowType;

inline std::string ShowTypeText(UIShowType t) {
    return t == UIShowType::STACK ? "STACK" : t == UIShowType::OVER_CURRENT ? "OVER_CURRENT" : "other";
}

struct Calls {
    std::vector<std::string> made;
};

// Records a load before deciding its outcome, so failed and held loads appear in the log too.
class FakeScenes final : public ISceneLoader {
public:
    explicit FakeScenes(Calls& calls) : calls_(calls) {}
    std::string current;
    std::map<std::string, engine::CompletionSource<void>> held; // loads that wait for the test
    std::string failing;                                        // a scene whose load fails
    engine::Task<void> LoadAsync(std::string sceneName) override {
        calls_.made.push_back("load " + sceneName);
        if (sceneName == failing) {
            // Thrown from the call itself rather than through the returned task, and before
            // current changes, so the earlier scene still counts as active.
            throw engine::InvalidOperationException("no scene " + sceneName);
        }
        // Set before the held check: a load that is still open already reports its scene as
        // active.
        current = sceneName;
        if (auto it = held.find(sceneName); it != held.end()) {
            return it->second.GetTask();
        }
        return engine::CompletedTask();
    }
    engine::Task<void> ReloadAsync() override {
        calls_.made.push_back("reload " + current);
        return engine::CompletedTask();
    }
    bool IsActive(const std::string& sceneName) const override { return sceneName == current; }

private:
    Calls& calls_;
};

class FakeUI final : public IUIHost {
public:
    explicit FakeUI(Calls& calls) : calls_(calls) {}
    bool ready = true;
    std::map<std::string, engine::CompletionSource<void>> held; // pages that stay up until the test closes them
    bool IsReady() const override { return ready; }
    engine::Task<void> HideAllAsync(engine::CancellationToken) override {
        calls_.made.push_back("hide all");
        return engine::CompletedTask();
    }
    engine::Task<void> ShowAsync(std::string id, UIShowType t, engine::CancellationToken) override {
        calls_.made.push_back("show " + id + " " + ShowTypeText(t));
        return Wait(id);
    }
    // Logged as a plain show, so a recorded call does not tell an overlay from a screen. The held
    // map applies to it as well.
    engine::Task<void> PushOverlayAsync(std::string id, UIShowType t, engine::CancellationToken ct) override {
        return ShowAsync(std::move(id), t, ct);
    }
    engine::Task<void> PopOverlayAsync(std::string, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    // Uses its own wording in the log, which lets a test tell a screen the plan waits on from one
    // it merely shows.
    engine::Task<void> ShowAndWaitForHideAsync(std::string id, UIShowType t, engine::CancellationToken) override {
        calls_.made.push_back("show until closed " + id + " " + ShowTypeText(t));
        return Wait(id);
    }

private:
    // Shared by both kinds of show: the task stays pending while the id has an uncompleted source
    // in held, and is already complete for ids without one.
    engine::Task<void> Wait(const std::string& id) {
        if (auto it = held.find(id); it != held.end()) {
            return it->second.GetTask();
        }
        return engine::CompletedTask();
    }
    Calls& calls_;
};

// The start-up run: succeeds at once, or fails its first run and waits for a retry.
class FakeBootstrapper final : public IBootstrapper {
public:
    explicit FakeBootstrapper(Calls& calls) : calls_(calls) {}
    bool done = false;
    bool firstRunFails = false;
    engine::CompletionSource<void> success;
    bool IsDone() const override { return done; }
    engine::Task<void> RunAsync(engine::CancellationToken) override {
        calls_.made.push_back("bootstrap");
        // With firstRunFails set, the returned task still completes normally; the failure shows
        // only in done staying false and UntilSuccess staying pending. The flag is not cleared, so
        // it takes a retry or a direct Succeed to get past it.
        if (!firstRunFails) {
            Succeed();
        }
        return engine::CompletedTask();
    }
    engine::Task<void> RetryFailedAsync(engine::CancellationToken) override {
        Succeed();
        return engine::CompletedTask();
    }
    engine::Task<void> RetryAllAsync(engine::CancellationToken ct) override { return RetryFailedAsync(ct); }
    engine::Task<void> UntilSuccess() const override { return success.GetTask(); }
    // Sets done before completing the source, so code resumed by UntilSuccess already sees IsDone
    // as true. A retry after a successful run reaches this a second time, hence the Try form.
    void Succeed() {
        done = true;
        success.TrySetResult();
    }

private:
    Calls& calls_;
};

// Play and stop return the same pending task, so a plan that waited for music would hang its test
// instead of passing unnoticed.
class FakeMusic final : public IMusicPlayer {
public:
    explicit FakeMusic(Calls& calls) : calls_(calls) {}
    // Music changes are never waited for: these never complete.
    engine::CompletionSource<void> fade;
    engine::Task<void> PlayMenuMusic() override {
        calls_.made.push_back("music on");
        return fade.GetTask();
    }
    engine::Task<void> StopMusic() override {
        calls_.made.push_back("music off");
        return fade.GetTask();
    }
    void SetMute(bool) override {}
    void SetVolume(float) override {}
    void DuckVolume(float) override {}
    void RestoreVolume() override {}

private:
    Calls& calls_;
};

} // namespace routetest
