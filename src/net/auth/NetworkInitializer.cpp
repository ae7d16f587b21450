/*
 * Runs one start-up attempt of the REST library at a time and shares its outcome. StartOrJoin
 * returns a finished result, joins the running attempt, or subscribes to the two APIListener
 * events and calls APIHandler::Initialize. The matching event handler then records the status,
 * completes the shared task, flushes the callbacks and unsubscribes. This state sits in one static
 * object, and a NetworkInitializer must be awake in the scene before an attempt can start.
 */
#include "net/auth/NetworkInitializer.h"

#include "base/StaticResets.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"
#include "engine/task/TaskCombinators.h"
#include "engine/task/TaskDelay.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"

namespace Tavrin::Network {

using Api::APIListener;
using NIS = NetworkInitializeStatus;

namespace Config {
std::string NetworkConfigSO::APP_VERSION() { return engine::PlatformShell::Current().AppVersion(); }

std::shared_ptr<NetworkConfigSO> NetworkConfigSO::FromSettings() {
    auto c = std::make_shared<NetworkConfigSO>();
    c->BASE_URL = engine::Settings::Get(ServerUrlSetting).value_or("");
    return c;
}
} // namespace Config

namespace {

struct Shared {
    // The lock of the callback list guards all of this; the library reports from inside the call that holds it.
    std::recursive_mutex lock;
    std::vector<std::function<void(NIS)>> initializedCallbacks;
    NIS status = NIS::NonInitialized;
    std::optional<engine::CompletionSource<NIS>> tcs;
    bool subscribed = false;
    engine::HandlerId okId = 0;
    engine::HandlerId failId = 0;
    engine::Ref<NetworkInitializer> instance;
};

// A function-local static is built on first use, so callers do not depend on the order in which
// static objects are initialized.
Shared& S() {
    static Shared s;
    return s;
}

// Puts one caller's limits on the shared attempt by racing it against a delay and a cancellation
// wait. Losing the race ends only this caller's wait; the attempt itself goes on for the others.
engine::Task<NIS> WithCancelAndTimeout(engine::Task<NIS> task, engine::CancellationToken token,
                                          double timeoutSeconds) {
    if (timeoutSeconds <= 0 && !token.CanBeCanceled()) {
        co_return co_await task;
    }
    if (timeoutSeconds <= 0) {
        std::vector<engine::AnyTask> race{task, engine::WaitUntilCanceled(token)};
        size_t first = co_await engine::WhenAny(race);
        if (first == 0) {
            co_return task.Result();
        }
        throw engine::OperationCanceledException();
    }
    auto delay = engine::DelaySeconds(timeoutSeconds, engine::DelayType::UnscaledDeltaTime);
    auto cancel = engine::WaitUntilCanceled(token);
    std::vector<engine::AnyTask> race{task, delay, cancel};
    // The index follows the order of the list: 0 is the attempt, 1 the delay, 2 the cancellation.
    size_t first = co_await engine::WhenAny(race);
    if (first == 0) {
        co_return task.Result();
    }
    if (first == 1) {
        // A timeout looks like a failure to this caller, although Status() may still say
        // Initializing.
        co_return NIS::NonInitialized;
    }
    throw engine::OperationCanceledException();
}

} // namespace

NetworkInitializeStatus NetworkInitializer::Status() {
    std::lock_guard guard(S().lock);
    return S().status;
}

NetworkInitializer* NetworkInitializer::Instance() { return S().instance.Get(); }

void NetworkInitializer::Awake() {
    Shared& s = S();
    // The first live instance wins; a later one destroys its own game object and leaves the shared
    // pointer alone.
    if (s.instance && s.instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    s.instance = this;
    if (!configSO) {
        configSO = Config::NetworkConfigSO::FromSettings();
    }
}

void NetworkInitializer::OnDestroy() {
    // A destroyed duplicate passes through here too and must not clear the pointer to the
    // surviving instance.
    if (S().instance.Get() == this) {
        S().instance.Reset();
    }
}

void NetworkInitializer::Unsubscribe() {
    Shared& s = S();
    APIListener::WebCoreInitialized.Unsubscribe(s.okId);
    APIListener::WebCoreInitializeFailed.Unsubscribe(s.failId);
    // Cleared so that the next attempt subscribes again.
    s.subscribed = false;
}

void NetworkInitializer::Flush(NIS status) {
    Shared& s = S();
    // The list is emptied before the calls, so a callback that registers another one does not
    // change the vector being walked.
    auto callbacks = std::move(s.initializedCallbacks);
    s.initializedCallbacks.clear();
    for (auto& cb : callbacks) {
        try {
            cb(status);
        } catch (...) {
            engine::Log::Exception(std::current_exception(), "[NetworkInitializer] callback failed");
        }
    }
}

void NetworkInitializer::WebcoreInitialized() {
    Shared& s = S();
    std::lock_guard guard(s.lock);
    // Recorded before the callbacks run, so one that calls Initialize again is answered at once.
    s.status = NIS::Initialized;
    if (!s.tcs) {
        s.tcs.emplace(engine::ContinuationMode::Asynchronous);
    }
    s.tcs->TrySetResult(NIS::Initialized);
    Flush(NIS::Initialized);
    Unsubscribe();
}

void NetworkInitializer::WebcoreInitializeFailed(const std::string&) {
    Shared& s = S();
    std::lock_guard guard(s.lock);
    s.status = NIS::NonInitialized;
    if (!s.tcs) {
        s.tcs.emplace(engine::ContinuationMode::Asynchronous);
    }
    s.tcs->TrySetResult(NIS::NonInitialized);
    Flush(NIS::NonInitialized);
    Unsubscribe();
    // A completed source cannot take a second result, so the next attempt needs a new one. Success
    // keeps its source, since later callers return early on the status.
    s.tcs.reset();
}

engine::Task<NIS> NetworkInitializer::StartOrJoin(engine::CancellationToken token, double timeoutSeconds) {
    Shared& s = S();
    std::lock_guard guard(s.lock);
    NetworkInitializer* self = s.instance.Get();
    if (!self) {
        // StartOrJoin is not a coroutine, so this reaches the caller directly rather than through
        // the task; Authenticator::Authenticate depends on that to undo its queued callback.
        throw engine::InvalidOperationException("NetworkInitializer instance is missing in the scene.");
    }
    if (s.status == NIS::Initialized) {
        return engine::FromResult(NIS::Initialized);
    }
    if (!s.tcs) {
        // Asynchronous mode keeps awaiting callers from resuming inside TrySetResult, which runs
        // under the lock.
        s.tcs.emplace(engine::ContinuationMode::Asynchronous);
    }
    engine::Task<NIS> attempt = s.tcs->GetTask();
    // A joining caller awaits the same attempt but keeps its own token and time limit.
    if (s.status == NIS::Initializing) {
        return WithCancelAndTimeout(attempt, token, timeoutSeconds);
    }
    // The status and the subscriptions must be in place before APIHandler::Initialize, which can
    // report from inside the call. Set later, Initializing would overwrite the outcome and the
    // events would be missed.
    s.status = NIS::Initializing;
    if (!s.subscribed) {
        s.okId = APIListener::WebCoreInitialized.Subscribe([] { WebcoreInitialized(); });
        s.failId = APIListener::WebCoreInitializeFailed.Subscribe([](const std::string& e) { WebcoreInitializeFailed(e); });
        s.subscribed = true;
    }
    if (!self->configSO) {
        self->configSO = Config::NetworkConfigSO::FromSettings();
    }
    Api::APIHandler::Initialize(self->configSO->BASE_URL, "device-uuid", Config::NetworkConfigSO::APP_VERSION(), self);
    // The attempt's own task: a failure has dropped the shared source by now.
    return WithCancelAndTimeout(attempt, token, timeoutSeconds);
}

engine::Task<NIS> NetworkInitializer::InitializeAsync(engine::CancellationToken token, double timeoutSeconds) {
    return StartOrJoin(std::move(token), timeoutSeconds);
}

void NetworkInitializer::Initialize(std::function<void(NIS)> callback) {
    if (!callback) {
        return;
    }
    Shared& s = S();
    std::lock_guard guard(s.lock);
    if (s.status == NIS::Initialized) {
        callback(NIS::Initialized);
        return;
    }
    // Queued before the start, because Flush may run inside StartOrJoin and serves only what is
    // already in the list.
    s.initializedCallbacks.push_back(std::move(callback));
    // The outcome travels through the callback list, so the task itself is dropped.
    StartOrJoin({}, 0).Forget();
}

// Callbacks still queued are kept here and receive the outcome of the next attempt.
void NetworkInitializer::ResetForRetry() {
    Shared& s = S();
    std::lock_guard guard(s.lock);
    s.status = NIS::NonInitialized;
    s.tcs.reset();
    Unsubscribe();
}

void NetworkInitializer::ResetForTests() {
    ResetForRetry();
    Shared& s = S();
    std::lock_guard guard(s.lock);
    // Dropped without being called, unlike in Flush, so nothing registered earlier runs in a later
    // test.
    s.initializedCallbacks.clear();
    s.instance.Reset();
}

} // namespace Tavrin::Network

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("NetworkInitializer", &Tavrin::Network::NetworkInitializer::ResetForTests);
} // namespace
