/*
 * Starts the match socket and reports whether the first player state arrived in time. Awake ties
 * the connect event to a state request, so it has to run before InitializeAsync for a fresh
 * connection to ask for anything. RunInitialize then gathers state, socket error, time-out and
 * cancellation in one completion source, where the first to settle it wins, and returns a bool.
 * Its handlers are removed again on success and failure alike.
 */
#include "net/socket/NetworkManager.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/TaskCombinators.h"
#include "engine/task/TaskDelay.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"

NetworkManager::NetworkManager() : configSO(Tavrin::Network::Config::NetworkConfigSO::FromSettings()) {}

void NetworkManager::Awake() {
    if (instance != nullptr) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    MorvixSocket& socket = MorvixSocket::Instance();
    onConnect_ = socket.OnConnect.Subscribe([] { MorvixSocket::Instance().state.SendStateRequest(); });
    onDisconnect_ = socket.OnDisconnect.Subscribe([] {});
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void NetworkManager::OnDestroy() {
    // A duplicate destroyed by Awake never subscribed and must not clear the pointer to the
    // surviving manager.
    if (instance != this) {
        return;
    }
    if (auto socket = MorvixSocket::Existing()) {
        socket->OnConnect.Unsubscribe(onConnect_);
        socket->OnDisconnect.Unsubscribe(onDisconnect_);
    }
    instance = nullptr;
}

engine::Task<bool> NetworkManager::InitializeAsync(engine::CancellationToken token) { return RunInitialize(token); }

engine::Task<bool> NetworkManager::RunInitialize(engine::CancellationToken token) {
    engine::Log::Info("[Network Manager]->[<color=yellow> network manager InitializeAsync</color>]");
    auto user = Tavrin::Network::Auth::Authenticator::User();
    if (!user) {
        co_return false;
    }
    if (!user->UserId || user->UserId->empty()) {
        engine::Log::Info("[Network Manager]->[<color=yellow> network manager user id is null</color>]");
        co_return false;
    }
    // Shared ownership keeps the socket alive across the waits below, so the unsubscriptions at
    // the end still have an object to act on.
    std::shared_ptr<MorvixSocket> socket = MorvixSocket::Shared();
    engine::CompletionSource<bool> source;
    engine::HandlerId onState = 0;
    engine::HandlerId onError = 0;
    std::optional<engine::CancellationTokenRegistration> registration;
    engine::CancellationTokenSource delayCancel;
    bool result = false;
    std::exception_ptr failure;
    try {
        socket->InitSocket();
        // Both subscriptions come before Connect, so a reply or error raised during that call is
        // not missed. The lambdas hold copies of source that settle the same task.
        onState = socket->state.OnState.Subscribe([source]() mutable {
            if (source.TrySetResult(true)) {
                engine::Log::Info("[Network Manager]->[<color=yellow> Socket Connected + State received</color>]");
            }
        });
        onError = socket->OnError.Subscribe([source]() mutable {
            if (source.TrySetException(std::make_exception_ptr(engine::Exception("Socket Error")))) {
                engine::Log::Info("[Network Manager]->[<color=yellow> Socket Error</color>]");
            }
        });
        // The delay ends early when the caller cancels or when delayCancel fires after the race,
        // so no timer runs on for the rest of the 10000 ms.
        engine::CancellationTokenSource linked =
            engine::CancellationTokenSource::CreateLinkedTokenSource({token, delayCancel.Token()});
        engine::Task<void> delay = engine::Delay(StateTimeoutMs, engine::DelayType::Realtime, linked.Token());
        registration = token.Register([source]() mutable { source.TrySetCanceled(); });
        // An open connection raises no connect event, so nothing would ask for the state a retry waits for.
        const bool alreadyOpen = socket->IsConnected();
        socket->Connect();
        if (alreadyOpen) {
            socket->state.SendStateRequest();
        }
        engine::Log::Info("[Network Manager]->[<color=yellow> Connecting to Socket </color>]");
        engine::Task<bool> wait = source.GetTask();
        std::vector<engine::AnyTask> race{wait, delay};
        const std::size_t first = co_await engine::WhenAny(race);
        // Index 1 is the delay, by its place in race; a source settled in the meantime keeps its
        // result.
        if (first == 1 && !source.IsCompleted()) {
            source.TrySetException(std::make_exception_ptr(engine::TimeoutException(
                "Socket init timed out after " + std::to_string(StateTimeoutMs) +
                "ms (state response not received).")));
        }
        delayCancel.Cancel();
        try {
            // A socket error or time-out reaches this await as an exception and becomes a plain
            // false with a warning.
            result = co_await wait;
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("[Network Manager] socket start failed: ") + e.what());
            result = false;
        }
    } catch (...) {
        // Kept instead of returned at once, so that the cleanup below also runs when InitSocket or
        // Connect throws.
        failure = std::current_exception();
    }
    socket->state.OnState.Unsubscribe(onState);
    socket->OnError.Unsubscribe(onError);
    if (registration) {
        registration->Dispose();
    }
    if (failure) {
        engine::Log::Exception(failure, "[Network Manager] socket start");
        co_return false;
    }
    co_return result;
}
