#pragma once
#include "foundation/state/IAppState.h"
#include "json/Json.h"

#include <functional>

namespace app {

class AppState;

} // namespace app

// Written as the stored file: one key per property in declaration order, "IsLoggedIn" as computed at writing
// time and ignored on reading; the game provider is never written.
template <> struct pool::json::Codec<app::AppState> {
    static bool Read(const Json& j, app::AppState& out, ReadContext& c);
    static void Write(const app::AppState& v, Json& out);
};

namespace app {

class AppState final : public IAppState {
public:
    AppState() = default;

    bool IsNetworkInitialized() const override { return fields_.IsNetworkInitialized; }
    void SetIsNetworkInitialized(bool value) override { fields_.IsNetworkInitialized = value; }
    bool TutorialCompleted() const override { return fields_.TutorialCompleted; }
    void SetTutorialCompleted(bool value) override { fields_.TutorialCompleted = value; }
    const std::string& SelectedGameTableId() const override { return fields_.SelectedGameTableId; }
    void SetSelectedGameTableId(std::string value) override { fields_.SelectedGameTableId = std::move(value); }
    void SetLastStartedMatch(std::optional<GameSockets::MatchRoot> value) override {
        fields_.LastStartedMatch = std::move(value);
    }
    const std::optional<GameSockets::MatchRoot>& LastStartedMatch() const override { return fields_.LastStartedMatch; }
    bool IsMatchComplete() const override { return fields_.IsMatchComplete; }
    void SetIsMatchComplete(bool value) override { fields_.IsMatchComplete = value; }
    bool UserHasClaimables() const override { return fields_.UserHasClaimables; }
    void SetUserHasClaimables(bool value) override { fields_.UserHasClaimables = value; }
    bool IsLoggedIn() const override;
    economy::PlayerLoadout* Loadout() override { return fields_.Loadout ? &*fields_.Loadout : nullptr; }
    const economy::PlayerLoadout* Loadout() const override { return fields_.Loadout ? &*fields_.Loadout : nullptr; }
    void SetLoadout(std::optional<economy::PlayerLoadout> value) override { fields_.Loadout = std::move(value); }
    void SetGameProvider(std::shared_ptr<match::IGameProvider> value) override { gameProvider_ = std::move(value); }
    const std::shared_ptr<match::IGameProvider>& GameProvider() const override { return gameProvider_; }

    // Whether a user is signed in; the app root installs the authenticator's answer at start. Without one
    // nobody is signed in.
    static void SetSignedInCheck(std::function<bool()> check);

private:
    friend struct pool::json::Codec<AppState>;

    // The stored properties, named as their keys.
    struct Fields {
        bool IsNetworkInitialized = false;
        bool TutorialCompleted = false;
        std::string SelectedGameTableId;
        std::optional<economy::PlayerLoadout> Loadout = economy::PlayerLoadout{};
        bool IsMatchComplete = false;
        bool UserHasClaimables = false;
        std::optional<GameSockets::MatchRoot> LastStartedMatch;
        POOL_JSON_FIELDS(IsNetworkInitialized, TutorialCompleted, SelectedGameTableId, Loadout, IsMatchComplete,
                         UserHasClaimables, LastStartedMatch)
    };

    Fields fields_;
    std::shared_ptr<match::IGameProvider> gameProvider_;
};

} // namespace app
