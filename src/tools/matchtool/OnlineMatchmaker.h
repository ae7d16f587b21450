#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/Task.h"
#include "net/auth/NetworkInitializer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <functional>

class NetworkManager;

namespace tools {

// The way into an online match, one frame at a time: a guest sign-in against the server's base URL, the match
// socket's start-up step, then matchmaking for a table (queue when the server says the player is free, ready
// once paired) with the lobby's listener up, until the server starts the match and the listener navigates to it.
// The caller loads the match scene then and, after the match, queues again. Every time limit runs on the engine's
// clock. Kept across scene loads, with the socket's network objects beside it; one per process.
class OnlineMatchmaker final : public engine::Behaviour {
public:
    enum class Phase { Idle, SigningIn, StartingSocket, Queueing, Matched, Failed };

    struct Options {
        std::string name = "Guest";
        std::string table = "table01";
        float signInSeconds = 30;
        // The socket's own start-up step has its time limit; this one covers a step that never answers at all.
        float socketSeconds = 20;
        float queueSeconds = 60;
        // Another sign-in in place of the guest's; yields an error text, empty on success.
        std::function<engine::Task<std::string>()> signIn;
    };
    Options options;

    // Sign-in, socket, then the queue. Once per process.
    void Begin();
    // Queue again (after a match, or after Failed in the queue); needs a started socket.
    void Queue();
    // Leaves the queue on the server when queued.
    void Cancel();

    Phase CurrentPhase() const { return phase_; }
    // What is going on, for the screen; the failure's text once Failed.
    const std::string& Status() const { return status_; }
    // Failed while queueing (no opponent, matchmaking refused): the sign-in and the socket still stand.
    bool FailedInQueue() const { return phase_ == Phase::Failed && failedIn_ == Phase::Queueing; }
    // The phase a failure ended (Idle: no server address).
    Phase FailedIn() const { return failedIn_; }
    // The server's base URL from the settings ("" when none is set).
    std::string ServerUrl() const;

    // Each change of phase, after Status is set.
    engine::Event<Phase> OnPhase;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Enter(Phase phase, std::string status);
    void Fail(const std::string& error);
    void SignIn();
    struct Shared;
    static void SignUp(std::weak_ptr<Shared> shared, const std::string& name);
    void StartSocket();
    void Unbind();

    Phase phase_ = Phase::Idle;
    Phase failedIn_ = Phase::Idle;
    std::string status_;
    float deadline_ = 0;
    bool begun_ = false;
    bool socketReady_ = false;
    // Filled by replies and events, read in Update.
    struct Shared {
        std::optional<Tavrin::Network::NetworkInitializeStatus> initialized;
        bool signInSent = false;
        bool signInDone = false;
        std::string signInError;
        std::optional<bool> socketStarted;
        std::string queueError;
        bool timedOut = false;
        bool waiting = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    NetworkManager* network_ = nullptr;
    int navigationsAtQueue_ = 0;
    std::vector<std::function<void()>> unbind_;
};

} // namespace tools
