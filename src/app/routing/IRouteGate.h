#pragma once

#include "app/routing/Intent.h"
#include "foundation/state/RouteContext.h"

#include <optional>
#include <string>

namespace Kavo::Navigation::Routing {

// A gate's answer: go on (with the plan as it is or rewritten) or stop.
class GateResult final {
public:
    GateResult(bool isAllowed, RoutePlanPtr rewrittenPlan, std::optional<std::string> blockReason)
        : isAllowed_(isAllowed), rewrittenPlan_(std::move(rewrittenPlan)), blockReason_(std::move(blockReason)) {}
    static GateResult Allow() { return {true, nullptr, std::nullopt}; }
    static GateResult Rewrite(RoutePlanPtr newPlan) { return {true, std::move(newPlan), std::nullopt}; }
    static GateResult Block(std::string reason) { return {false, nullptr, std::move(reason)}; }

    bool IsAllowed() const { return isAllowed_; }
    const RoutePlanPtr& RewrittenPlan() const { return rewrittenPlan_; }
    const std::optional<std::string>& BlockReason() const { return blockReason_; }

private:
    bool isAllowed_;
    RoutePlanPtr rewrittenPlan_;
    std::optional<std::string> blockReason_;
};

class IRouteGate {
public:
    virtual ~IRouteGate() = default;
    virtual GateResult Evaluate(const Intents::Intent& intent, const RoutePlan& plan, const RouteContext& context) = 0;
};

// An intent that needs the tutorial behind the player gets the match scene in front while it is not.
class TutorialGate final : public IRouteGate {
public:
    GateResult Evaluate(const Intents::Intent& intent, const RoutePlan& plan, const RouteContext& context) override;
};

// An intent that needs the start-up operations gets the bootstrap action in front until they have succeeded.
class InitializationGate final : public IRouteGate {
public:
    GateResult Evaluate(const Intents::Intent& intent, const RoutePlan& plan, const RouteContext& context) override;
};

} // namespace Kavo::Navigation::Routing
