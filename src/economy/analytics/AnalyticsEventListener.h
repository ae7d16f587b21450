#pragma once

#include "engine/core/Component.h"
#include "match/tutorial/TutorialStep.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Network::Api {
struct UserDataModel;
}
namespace Zolt::UI::Controller {
class IUserInterface;
}

namespace economy {

// Turns the game's own events into analytics reports through AnalyticsController. One instance per process.
class AnalyticsEventListener final : public engine::Behaviour {
public:
    // Subscribes a listener's handler to an event that lives outside this folder and returns what unsubscribes it.
    // Pages whose events the listener follows add theirs once, from their own sources.
    using Source = std::function<std::function<void()>(AnalyticsEventListener&)>;
    static void AddSource(Source source);
    // The source that forwards `event` to `handler`: AddSource(Follow(ShopDialog::OnShopOpened, &OnShopOpened)).
    template <class E, class Handler> static Source Follow(E& event, Handler handler) {
        return [&event, handler](AnalyticsEventListener& listener) -> std::function<void()> {
            return event.Remover(event.Subscribe(
                [&listener, handler](auto&&... args) { (listener.*handler)(std::forward<decltype(args)>(args)...); }));
        };
    }

    // Makes the persistent "[AnalyticsEventListener]" object when no instance lives.
    static AnalyticsEventListener* EnsureCreated();
    static AnalyticsEventListener* Instance() { return _instance; }

    void OnDialogOpened(Zolt::UI::Controller::IUserInterface* page);
    void OnTutorialStepCompleted(hud::TutorialStep step, int tries);
    void OnMatchStarted(const std::string& tableKey, const std::string& opponent);
    void OnMatchFinished(bool isWinner, const std::string& endCause, const std::string& tableKey,
                         const std::string& opponent);
    void OnMatchmakingStarted(const std::string& tableKey);
    void OnOpponentFound(bool isBot, const std::string& tableKey);
    void OnMatchmakingFailed(const std::string& tableKey, const std::string& reason);
    void OnMatchmakingCanceled(const std::string& tableKey);
    // Raised once the server has answered the send: a refused send used nothing up.
    void OnInteractionSent(bool isSentence, const std::string& packId, const std::string& currency, bool accepted);
    void OnShopOpened();
    void OnInventoryItemPurchased(const std::string& itemType, const std::string& itemId, const std::string& currency,
                                  float amount);
    void OnItemEquipped(const std::string& itemType, const std::string& itemId);
    void OnNameChangedWithCurrency(const std::string& currency, float amount);
    void OnSignup(const Tavrin::Network::Api::UserDataModel* record);
    void OnRewardClaimed(int coins, int cash);
    void OnFreeCoinReceived(const std::string& source, int coins, int cash);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Bind(const Source& source);

    static inline AnalyticsEventListener* _instance = nullptr;
    std::vector<std::function<void()>> removers_;
};

} // namespace economy
