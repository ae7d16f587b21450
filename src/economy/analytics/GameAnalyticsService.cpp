/*
 * Turns the controller's analytics calls into calls on the current AnalyticsSdk, writing a log
 * line for each first. Awake claims the single instance and initializes it, which starts the SDK
 * and then subscribes to the controller. From then on each event is traced, reshaped to what the
 * SDK accepts (status words, one to three progression names, optional numbers) and passed on. The
 * SDK is looked up again for each call, so one set later through SetCurrent receives the events
 * that follow.
 */
#include "economy/analytics/GameAnalyticsService.h"

#include "economy/analytics/AnalyticsController.h"
#include "economy/analytics/AnalyticsSdk.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <vector>

namespace economy {

namespace {

void Trace(const std::string& text) {
    engine::Log::Info("[Analytics] GameAnalytics " + text);
}

} // namespace

// Only the instance that wins the claim initializes, so a second copy in a scene does not
// subscribe and report events twice.
void GameAnalyticsService::Awake() {
    if (ClaimSingleInstance(gameAnalyticsService, this)) {
        Initialize();
    }
}

void GameAnalyticsService::OnDestroy() {
    // A copy that lost the claim also ends up here; the check stops it from clearing the pointer
    // of the live instance.
    if (gameAnalyticsService == this) {
        gameAnalyticsService = nullptr;
    }
    AnalyticsBase::OnDestroy();
}

void GameAnalyticsService::Initialize() {
    Trace("Initialize");
    // The SDK starts before the subscription, so it is ready by the time the controller can send
    // events here.
    AnalyticsSdk::Current().Start();
    AnalyticsController::SubscribeAnalytics(this);
}

void GameAnalyticsService::CustomEvent(const std::string& eventName, const std::optional<AnalyticsParameters>&) {
    Trace("CustomEvent " + eventName);
    // The SDK's design events carry no parameters.
    AnalyticsSdk::Current().DesignEvent(eventName, std::nullopt);
}

void GameAnalyticsService::SetUserProperty(const std::string& propertyName, const std::string& propertyValue) {
    Trace(engine::Format("SetUserProperty {0}={1}", propertyName, propertyValue));
    AnalyticsSdk::Current().SetUserProperty(propertyName, propertyValue);
}

// Screen visits go to the log only; nothing is sent to the SDK.
void GameAnalyticsService::SetScreenVisit(const std::string& screenName, const std::string& screenClass) {
    Trace(engine::Format("SetScreenVisit {0} ({1})", screenName, screenClass));
}

void GameAnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                            const std::string& progression02, const std::string& progression03,
                                            int score) {
    Trace(engine::Format("ProgressionEvent {0} {1}:{2}:{3} score={4}", ToString(status), progression01, progression02,
                         progression03, score));
    // The SDK knows start, complete and fail; a skipped step did not complete, so it is a fail, never a start.
    const char* sdkStatus = status == ProgressionStatus::Start      ? "start"
                            : status == ProgressionStatus::Complete ? "complete"
                                                                    : "fail";
    // The first name is always sent and empty trailing names are left out: "world1", "level3", ""
    // gives two parts. A third name brings the second along even when that one is empty, so it
    // keeps its position.
    std::vector<std::string> parts{progression01};
    if (!progression03.empty()) {
        parts.push_back(progression02);
        parts.push_back(progression03);
    } else if (!progression02.empty()) {
        parts.push_back(progression02);
    }
    // Zero or a negative score counts as no score: 0 is sent as nullopt, 250 as 250.
    AnalyticsSdk::Current().ProgressionEvent(sdkStatus, parts, score > 0 ? std::optional<int>(score) : std::nullopt);
}

void GameAnalyticsService::DesignEvent(const std::string& eventName, float eventValue) {
    Trace(engine::Format("DesignEvent {0} value={1}", eventName, eventValue));
    // The same rule as for scores: a value that is not above zero is reported as an event without
    // a value.
    AnalyticsSdk::Current().DesignEvent(eventName, eventValue > 0 ? std::optional<float>(eventValue) : std::nullopt);
}

void GameAnalyticsService::ResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                         const std::string& itemType, const std::string& itemId) {
    Trace(engine::Format("ResourceEvent {0} {1} {2} {3}:{4}", ToString(flowType), currency, amount, itemType, itemId));
    AnalyticsSdk::Current().ResourceEvent(flowType == ResourceFlowType::Source ? "source" : "sink", currency, amount,
                                          itemType, itemId);
}

} // namespace economy
