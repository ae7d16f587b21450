/*
 * Turns a route plan into one string per action, in plan order, by testing the concrete type of
 * each action with dynamic_cast. Tests can then compare whole plans as plain string lists. Scene
 * and screen names and show types are kept in the text; the other actions become fixed words.
 */
#pragma once

#include "RouteFakes.h"

#include "app/routing/RoutePlan.h"

#include <string>
#include <vector>

namespace routetest {

using namespace Kavo::Navigation::Routing;

// A plan in the short notation: Load X, HideAll, Show X (STACK), ShowWait X (STACK), Music on/off, Bootstrap.
inline std::vector<std::string> PlanText(const RoutePlan& plan) {
    std::vector<std::string> out;
    for (const auto& a : plan.Actions) {
        const RouteAction* p = a.get();
        if (auto* l = dynamic_cast<const LoadSceneAction*>(p)) {
            out.push_back("Load " + l->SceneName);
        } else if (auto* s = dynamic_cast<const ShowScreenAction*>(p)) {
            out.push_back("Show " + s->ScreenId + " (" + ShowTypeText(s->ShowType) + ")");
        } else if (auto* w = dynamic_cast<const ShowScreenWaitForHideAction*>(p)) {
            out.push_back("ShowWait " + w->ScreenId + " (" + ShowTypeText(w->ShowType) + ")");
        } else if (dynamic_cast<const HideAllScreensAction*>(p)) {
            out.push_back("HideAll");
        } else if (dynamic_cast<const ReloadSceneAction*>(p)) {
            out.push_back("Reload");
        } else if (dynamic_cast<const RunBootstrapAction*>(p)) {
            out.push_back("Bootstrap");
        } else if (dynamic_cast<const PlayMusicAction*>(p)) {
            out.push_back("Music on");
        } else if (dynamic_cast<const StopMusicAction*>(p)) {
            out.push_back("Music off");
        } else {
            // An action of a type not listed above, or a null entry, still takes up a place, so it
            // shows as a mismatch instead of vanishing from the comparison. A new action type
            // needs its own branch here.
            out.push_back("?");
        }
    }
    return out;
}

} // namespace routetest
