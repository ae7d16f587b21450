#pragma once
#include "foundation/models/PlayerLoadout.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <memory>
#include <optional>
#include <string>

namespace match {
class IGameProvider;
}

namespace app {

// The running app's shared state: start-up done, tutorial done, chosen table, loadout, last started match,
// whether the last match finished, whether rewards wait, and the current match transport.
class IAppState {
public:
    virtual ~IAppState() = default;

    virtual bool IsNetworkInitialized() const = 0;
    virtual void SetIsNetworkInitialized(bool value) = 0;
    virtual bool TutorialCompleted() const = 0;
    virtual void SetTutorialCompleted(bool value) = 0;
    virtual const std::string& SelectedGameTableId() const = 0;
    virtual void SetSelectedGameTableId(std::string value) = 0;
    virtual void SetLastStartedMatch(std::optional<GameSockets::MatchRoot> value) = 0;
    virtual const std::optional<GameSockets::MatchRoot>& LastStartedMatch() const = 0;
    virtual bool IsMatchComplete() const = 0;
    virtual void SetIsMatchComplete(bool value) = 0;
    virtual bool UserHasClaimables() const = 0;
    virtual void SetUserHasClaimables(bool value) = 0;
    virtual bool IsLoggedIn() const = 0;
    // Null only when a stored state said so.
    virtual economy::PlayerLoadout* Loadout() = 0;
    virtual const economy::PlayerLoadout* Loadout() const = 0;
    virtual void SetLoadout(std::optional<economy::PlayerLoadout> value) = 0;
    virtual void SetGameProvider(std::shared_ptr<match::IGameProvider> value) = 0;
    virtual const std::shared_ptr<match::IGameProvider>& GameProvider() const = 0;
};

} // namespace app
