/*
 * Runs the in-match HUD around two player icons and their ball racks. Initialize finds the model,
 * game manager, view and provider, attaches handlers and empties the racks; events then drive the
 * redraws. Names, stake, avatars and voice identity are filled in from the match root given at
 * game start, while the racks are recomputed from the game manager's ball lists when an icon has
 * faded, the groups are decided or the connection returns. Sides picks left and right for both.
 * Leaving passes through a dialog, then a request raced against a time-out.
 */
#include "hud/match/HUDManager.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "hud/match/BallInUiView.h"
#include "match/IGameProvider.h"
#include "match/view/GameplayModel.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "match/view/PoolGameView.h"
#include "net/socket/Match.h"
#include "sim/game/PoolGameManager.h"
#include "voice/VoiceLog.h"
#include "voice/hud/VoiceParticipantActivityVisualizer.h"
#include "voice/hud/VoicePTTView.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace hud {

namespace {

// Texts composed here.
constexpr const char* kLeaveTitle = "خروج از بازی";
constexpr const char* kLeaveMessage = "در صورت ترک بازی ، سکه های شما از بین رفته و از xp شما کم میشود.";
constexpr const char* kLeaveContinue = "ادامه بازی";
constexpr const char* kLeaveQuit = "خروج از بازی";

using Kavo::Navigation::Routing::RouteContext;
using VoiceLog = Morvix::MorvixApp::Network::Voice::VoiceLog;
namespace Voice = Morvix::MorvixApp::Network::Voice;

// The identity the HUD binds, handed to the speaking glow on the same avatar.
class OpponentVoiceIdentity final : public engine::Behaviour, public IVoiceParticipantIdentityTarget {
public:
    void SetParticipantIdentity(const std::string& identity) override {
        // Looked up at each call on the same object; without a visualizer there the identity is
        // dropped.
        if (auto* v = GetComponent<Voice::VoiceParticipantActivityVisualizer>()) {
            v->SetParticipantIdentity(identity);
        }
    }
};

// A missing context, state or provider each ends in null, which Initialize accepts by attaching no
// connection handlers.
std::shared_ptr<match::IGameProvider> CurrentProvider() {
    const auto& context = Kavo::EventManager::Simulation::SingletonRegister<RouteContext>::instance();
    app::IAppState* state = context ? context->State() : nullptr;
    return state != nullptr ? state->GameProvider() : nullptr;
}

// The first match player other than the local one (the first player without a local index).
const GameSockets::Player* OtherPlayer(const GameSockets::MatchRoot& root, std::optional<int> mine) {
    // The result points into root.players, so it must not be kept after that list changes or goes
    // away.
    if (!root.players || root.players->empty()) {
        return nullptr;
    }
    if (!mine) {
        return &root.players->front();
    }
    // With mine = 1 and players indexed 0 and 1 this gives player 0; a list holding only the local
    // player gives null.
    for (const GameSockets::Player& p : *root.players) {
        if (p.index != *mine) {
            return &p;
        }
    }
    return nullptr;
}

// The player's avatar on their icon (the default avatar when the profile names none).
void ShowAvatar(match::PlayerIconVisualizerUI* icon, const GameSockets::MatchRoot& root, const sim::PoolPlayer* side) {
    if (icon == nullptr || side == nullptr || !icon->playerProfileImage) {
        return;
    }
    std::string avatar;
    if (root.players) {
        // Matches by player index, not by position in the list, since the two need not agree.
        for (const GameSockets::Player& p : *root.players) {
            if (p.index == side->index && p.profile) {
                avatar = p.profile->avatar;
                break;
            }
        }
    }
    if (avatar.empty()) {
        avatar = foundation::UserAvatarButton::DefaultAvatar;
    }
    engine::Ref<engine::Image> image = icon->playerProfileImage;
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its frame, while captures would die with the temporary lambda at the end of
    // this statement.
    [](engine::Ref<engine::Image> image, std::string key) -> engine::Task<void> {
        auto sprite = co_await AssetLoader::LoadIconAsync(key, "INVENTORY_AVATAR");
        if (!sprite && key != foundation::UserAvatarButton::DefaultAvatar) {
            // An avatar this build has no picture for shows the default one.
            sprite = co_await AssetLoader::LoadIconAsync(foundation::UserAvatarButton::DefaultAvatar, "INVENTORY_AVATAR");
        }
        // The image may have been destroyed while the picture loaded, and if the default failed to
        // load too, the present picture stays.
        if (image && sprite) {
            image->sprite = sprite;
            image->color = engine::Color::White();
        }
    }(image, avatar).Forget();
}

} // namespace

std::string HUDManager::StakeText(float amount) {
    return foundation::StringExtensions::ReverseNumberWithSeparator(base::ToText(amount, "N0"));
}

void HUDManager::Initialize() {
    ++initializations_;
    // Forgetting the announced balls lets OnBallInUI fire again for the same ids in the new
    // set-up.
    ballsInUI_.clear();
    leaving_ = false;
    // Must come before the members below are reassigned: Unsubscribe reaches the old view,
    // provider and model through them, and would otherwise leave handlers attached there.
    Unsubscribe();
    engine::Log::Info("HUD Init 1");
    gameplayModel = match::GameplayModel::Registered();
    match::GameplayModel* model = gameplayModel.Get();
    if (model != nullptr) {
        model->hudManager = this;
        gameManager = model->gameManager;
        // A view of another type gives null here, and the game-start and group handlers are then
        // not attached.
        gameView = dynamic_cast<match::PoolGameView*>(model->gameView);
    }
    gameProvider = CurrentProvider();
    engine::Log::Info("HUD Init 2");
    if (match::PoolGameView* view = gameView.Get()) {
        onGameStart_ = view->OnGameStart.Subscribe([this](const GameSockets::MatchRoot& r) { SetNamesAndIcons(r); });
        onSidesDecided_ = view->OnSidesDecided.Subscribe([this](bool solids) { ShowBallIcons(solids); });
    }
    engine::Log::Info("HUD Init 3");
    if (gameProvider) {
        // These handlers capture a bare this, so they must be gone before the HUD is; OnDisable
        // and OnDestroy both see to it through Unsubscribe.
        onConnect_ = gameProvider->AddOnConnect([this] { OnNewConnection(); });
        onDisconnect_ = gameProvider->AddOnDisconnect([this] { OnDisconnect(); });
        // Remembers which provider issued the two ids, without this reference keeping it alive.
        subscribedProvider_ = gameProvider;
    }
    engine::Log::Info("HUD Init 4");
    if (model != nullptr) {
        SetUpVoice(*model, gameProvider && gameProvider->IsOnline());
    }
    // Read only after SetUpVoice, which may have created the strip or, offline, cleared the
    // reference.
    _voicePTTView = model != nullptr ? model->voicePTTView : nullptr;
    if (!_voicePTTView) {
        VoiceLog::Warn("HUDManager", "VoicePTTView not assigned on GameplayModel; voice chat unavailable.");
    } else {
        VoiceLog::Info("HUDManager", "VoicePTTView located on the gameplay HUD.");
    }
    engine::Log::Info("HUD Init 5");
    if (model != nullptr) {
        if (engine::Button* leave = model->leaveButton.Get()) {
            leaveClick_ = leave->onClick.AddListener([this] { OnLeaveClicked(); });
        }
        if (engine::GameObject* cover = model->waitingForConnection.Get()) {
            cover->SetActive(false);
        }
    }
    engine::Log::Info("HUD Init 6");
    // A new set-up starts with empty racks until the groups are known.
    if (model != nullptr) {
        for (auto* rack : {&model->player1Balls, &model->player2Balls}) {
            for (auto& slot : *rack) {
                if (BallInUiView* v = slot.Get()) {
                    // Set stops running tweens and restores colour and scale, then Remove puts in
                    // the empty picture; Remove alone would leave a faded icon transparent.
                    v->Set(-1, nullptr);
                    v->Remove();
                }
            }
        }
    }
    // Returns at once on an open table, leaving the racks empty; if the groups are already known
    // at set-up, it fills them.
    ArrangeBallInUI2().Forget();
    engine::Log::Info("HUD Init Done");
}

// Can run once per set-up without piling up objects: the strip is created only when the model has
// none, and the glow only when no opponent visualizer is recorded. Offline, the strip is hidden
// and its reference cleared, so Initialize reports voice chat as unavailable.
void HUDManager::SetUpVoice(match::GameplayModel& model, bool online) {
    if (!online) {
        if (engine::GameObject* strip = model.voicePTTView.Get()) {
            strip->SetActive(false);
        }
        model.voicePTTView = nullptr;
        return;
    }
    Voice::RegisterVoiceHudComponents(); // the strip's template names them
    Zolt::UI::Controller::Example::RegisterDialogComponents(); // and its way to the troubleshooter page
    auto& catalogue = engine::ContentCatalogue::Shared();
    if (!model.voicePTTView && model.uiCanvas && catalogue.KeyExists("VoiceStrip", engine::AssetType::Template)) {
        engine::GameObject* strip = catalogue.Instantiate("VoiceStrip", model.uiCanvas.Get());
        if (auto* rect = strip != nullptr ? dynamic_cast<engine::RectTransform*>(strip->GetTransform()) : nullptr) {
            // Below the table between the shot timer and the spin ball, clear of the buttons at the left.
            rect->SetAnchors({1, 0}, {1, 0});
            rect->SetPivot({1, 0});
            // Anchor and pivot share the corner (1, 0), so this offset places that corner of the
            // strip, and scaling to 0.74 leaves it where it is.
            rect->SetAnchoredPosition({-148, 8});
            rect->SetLocalScale({0.74f, 0.74f, 1.0f});
        }
        if (auto* view = strip != nullptr ? strip->GetComponentInChildren<Voice::VoicePTTView>() : nullptr) {
            // Reads SocialActionUsed when the strip fires, not now, so a handler set or cleared
            // later is respected.
            view->notifySocialActionUsed = [] {
                if (SocialActionUsed) {
                    SocialActionUsed();
                }
            };
            model.voicePTTView = strip;
        }
    }
    if (engine::GameObject* strip = model.voicePTTView.Get()) {
        strip->SetActive(true);
    }
    match::PlayerIconVisualizerUI* icon = model.player2Icon.Get();
    // An existing visualizer ends the set-up here; otherwise each new Initialize would add another
    // halo to the avatar.
    if (model.opponentVoiceVisualizer || icon == nullptr || !icon->playerProfileImage) {
        return;
    }
    engine::GameObject* avatar = icon->playerProfileImage->GetGameObject();
    // A halo a little larger than the avatar, lit while the opponent speaks.
    engine::GameObject* glowObject = engine::CreateUiObject("VoiceGlow", avatar);
    auto* rect = static_cast<engine::RectTransform*>(glowObject->GetTransform());
    rect->SetAnchors({0, 0}, {1, 1});
    // Added to the stretched size, so an avatar 80 units wide gets a halo 96 units wide, 8 more on
    // each side.
    rect->SetSizeDelta({16, 16});
    auto* glow = glowObject->AddComponent<engine::Image>();
    // The halo covers the avatar and must not take the taps meant for what lies under it.
    glow->raycastTarget = false;
    if (auto atlas = AssetLoader::LoadAsset<engine::SpriteAtlas>("voice_hud")) {
        glow->sprite = atlas->GetSprite("glow");
    }
    // Starts with an empty identity; BindVoiceParticipantVisualizers passes in the opponent's once
    // a match root arrives.
    Voice::VoiceParticipantActivityVisualizer::Attach(*avatar, glow, "");
    avatar->AddComponent<OpponentVoiceIdentity>();
    // Records the avatar object, because the later binding searches its components for the
    // identity target.
    model.opponentVoiceVisualizer = avatar;
}

// Reached from Initialize, OnDisable and OnDestroy, so it may run several times in a row. Each
// owner is checked before use, as the view, provider or model may be gone before the HUD.
void HUDManager::Unsubscribe() {
    if (match::PoolGameView* view = gameView.Get()) {
        view->OnGameStart.Unsubscribe(onGameStart_);
        view->OnSidesDecided.Unsubscribe(onSidesDecided_);
    }
    if (auto provider = subscribedProvider_.lock()) {
        provider->RemoveOnConnect(onConnect_);
        provider->RemoveOnDisconnect(onDisconnect_);
    }
    if (match::GameplayModel* model = gameplayModel.Get()) {
        if (engine::Button* leave = model->leaveButton.Get()) {
            leave->onClick.RemoveListener(leaveClick_);
        }
    }
    // Clearing the ids and the provider keeps a later call from using ids that were already given
    // back.
    onGameStart_ = onSidesDecided_ = onConnect_ = onDisconnect_ = leaveClick_ = 0;
    subscribedProvider_.reset();
}

void HUDManager::OnDisable() { Unsubscribe(); }

void HUDManager::OnDestroy() {
    Unsubscribe();
    // A leave may still be waiting for its acknowledgement; its timer must not outlive the HUD.
    if (leaveTimeout_) {
        leaveTimeout_->Kill();
        leaveTimeout_.reset();
    }
}

// Puts the local player on the left. With myServerIndex = 1 and players 0 and 1, left is player 1
// and right is player 0. With no index, or -1, the list order decides. Either result can be null,
// and both point into the manager's player list, so they should not be stored.
void HUDManager::Sides(const sim::PoolPlayer*& left, const sim::PoolPlayer*& right) const {
    left = right = nullptr;
    if (gameManager == nullptr) {
        return;
    }
    const auto& players = gameManager->players;
    const match::GameplayModel* model = gameplayModel.Get();
    const std::optional<int> mine = model != nullptr ? model->myServerIndex : std::nullopt;
    if (mine && *mine != -1) {
        for (const sim::PoolPlayer& p : players) {
            if (left == nullptr && p.index == *mine) {
                left = &p;
            } else if (right == nullptr && p.index != *mine) {
                right = &p;
            }
        }
        return;
    }
    left = players.size() > 0 ? &players[0] : nullptr;
    right = players.size() > 1 ? &players[1] : nullptr;
}

void HUDManager::SetNamesAndIcons(const GameSockets::MatchRoot& matchroot) {
    match::GameplayModel* model = gameplayModel.Get();
    if (model == nullptr) {
        return;
    }
    // The manager may not have been on the model yet when Initialize ran, so it is fetched again
    // here.
    if (gameManager == nullptr) {
        gameManager = model->gameManager;
    }
    const sim::PoolPlayer* left = nullptr;
    const sim::PoolPlayer* right = nullptr;
    Sides(left, right);
    match::PlayerIconVisualizerUI* icon1 = model->player1Icon.Get();
    match::PlayerIconVisualizerUI* icon2 = model->player2Icon.Get();
    if (icon1 != nullptr && left != nullptr) {
        // The image argument stays empty because ShowAvatar loads the picture separately, with its
        // own fallback.
        icon1->SetNameAndProfileImage(left->playerName, "");
    }
    if (icon2 != nullptr && right != nullptr) {
        icon2->SetNameAndProfileImage(right->playerName, "");
    }
    ShowAvatar(icon1, matchroot, left);
    ShowAvatar(icon2, matchroot, right);
    BindVoiceParticipantVisualizers(matchroot, left, right);
    const sim::PoolPlayer* turn = gameManager != nullptr ? gameManager->turnPlayer : nullptr;
    if (icon1 != nullptr) {
        // The null test matters: without it, a missing player would equal a missing turn player
        // and count as being on turn.
        icon1->Transparent(left != nullptr && left == turn);
    }
    if (icon2 != nullptr) {
        icon2->Transparent(right != nullptr && right == turn);
    }
    if (engine::Text* stake = model->gameAmount.Get()) {
        stake->SetText(StakeText(matchroot.amount));
    }
    if (foundation::UserAvatarButton* avatar = opponentAvatarButton.Get()) {
        if (const GameSockets::Player* other = OtherPlayer(matchroot, model->myServerIndex)) {
            if (other->profile) {
                const GameSockets::Profile& p = *other->profile;
                avatar->Initialize(other->id, false, p.avatar, p.frame, p.level, p.name, p.isVip);
            } else {
                // A player without a profile still gets their id on the button, with blank values
                // for the rest.
                avatar->Initialize(other->id, false, "", "", 0, "", false);
            }
        }
    }
}

std::optional<std::string> HUDManager::ResolvePlayerIdentityByIndex(const GameSockets::MatchRoot& matchroot,
                                                                    std::optional<int> playerIndex) {
    // Gives no value for a missing index, a missing list or an index not in the list. An id that
    // is found may still be an empty string, which is why the caller's log message tests for both.
    if (!playerIndex || !matchroot.players) {
        return std::nullopt;
    }
    for (const GameSockets::Player& p : *matchroot.players) {
        if (p.index == *playerIndex) {
            return p.id;
        }
    }
    return std::nullopt;
}

void HUDManager::BindVoiceParticipantVisualizers(const GameSockets::MatchRoot& matchroot, const sim::PoolPlayer*,
                                                 const sim::PoolPlayer* rightIconPlayer) {
    match::GameplayModel* model = gameplayModel.Get();
    if (!matchroot.players || model == nullptr || !model->opponentVoiceVisualizer) {
        return;
    }
    IVoiceParticipantIdentityTarget* target = nullptr;
    // The interface is not a component type itself, so all components are fetched and the first
    // one that implements it is taken.
    for (engine::Component* c : model->opponentVoiceVisualizer->GetComponents<engine::Component>()) {
        if ((target = dynamic_cast<IVoiceParticipantIdentityTarget*>(c)) != nullptr) {
            break;
        }
    }
    if (target == nullptr) {
        return;
    }
    const std::optional<std::string> identity = ResolvePlayerIdentityByIndex(
        matchroot, rightIconPlayer != nullptr ? std::optional<int>(rightIconPlayer->index) : std::nullopt);
    // An opponent who can't be resolved is bound as an empty string, so an identity from an
    // earlier match does not linger.
    target->SetParticipantIdentity(identity.value_or(""));
    VoiceLog::Info("HUDManager", "Bound opponent voice visualizer identity: " +
                                     (identity && !identity->empty() ? *identity : std::string("<none>")) + ".");
}

// Empties both lists first, so they come back empty when there is no game manager. The pointers
// belong to the manager's ball list.
void HUDManager::GetRemainingPlayersBalls(std::vector<sim::PoolBall*>& p1, std::vector<sim::PoolBall*>& p2) const {
    p1.clear();
    p2.clear();
    if (gameManager == nullptr) {
        return;
    }
    const sim::PoolPlayer* left = nullptr;
    const sim::PoolPlayer* right = nullptr;
    Sides(left, right);
    const auto& players = gameManager->players;
    if (left == nullptr && !players.empty()) {
        left = &players[0];
    }
    if (right == nullptr && players.size() > 1) {
        right = &players[1];
    }
    // A ball remains when its colorType equals the side's and it is not among the pocketed balls;
    // the search in out drops repeats. A side with seven such balls, two of them pocketed, gets
    // five, in the order of allBalls, which becomes the order in the rack.
    auto remaining = [this](const sim::PoolPlayer* side, std::vector<sim::PoolBall*>& out) {
        if (side == nullptr) {
            return;
        }
        for (sim::PoolBall* b : gameManager->allBalls) {
            if (b == nullptr || b->colorType != side->colorType) {
                continue;
            }
            const auto& pocketed = gameManager->allPocketedBalls;
            if (std::find(pocketed.begin(), pocketed.end(), b) != pocketed.end() ||
                std::find(out.begin(), out.end(), b) != out.end()) {
                continue;
            }
            out.push_back(b);
        }
    };
    remaining(left, p1);
    remaining(right, p2);
}

engine::Task<void> HUDManager::ArrangeBallInUI2() {
    // While the table is open no rack is touched, so callers need not check the state themselves.
    if (gameManager == nullptr || gameManager->state == "OpenTable") {
        co_return;
    }
    engine::Ref<HUDManager> self(this);
    co_await engine::DelaySeconds(0.2, engine::DelayType::DeltaTime, GetGameObject()->GetCancellationTokenOnDestroy());
    // The HUD may be destroyed during the wait, so self is tested before a member is read; a null
    // model then ends the next test before it reaches gameManager.
    match::GameplayModel* model = self ? gameplayModel.Get() : nullptr;
    if (model == nullptr || gameManager == nullptr) {
        co_return;
    }
    std::vector<sim::PoolBall*> p1, p2;
    // Computed after the wait, so balls pocketed during those 0.2 seconds are already left out.
    GetRemainingPlayersBalls(p1, p2);
    auto& rack1 = model->player1Balls;
    auto& rack2 = model->player2Balls;
    // Every slot of the first rack and its counterpart in the second is emptied before filling, as
    // the new list may be shorter than what was shown.
    for (size_t i = 0; i < rack1.size(); ++i) {
        if (BallInUiView* v = rack1[i].Get()) {
            v->Remove();
        }
        if (i < rack2.size()) {
            if (BallInUiView* v = rack2[i].Get()) {
                v->Remove();
            }
        }
    }
    auto fill = [model](std::vector<engine::Ref<BallInUiView>>& rack, const std::vector<sim::PoolBall*>& balls) {
        // Fills from slot 0 without gaps: five balls in a rack of seven take slots 0 to 4 and
        // leave 5 and 6 empty. Balls beyond the rack's size are not shown.
        for (size_t i = 0; i < balls.size() && i < rack.size(); ++i) {
            const int id = balls[i]->Id;
            // An id outside ballSprites gives no picture, but the slot still receives the id, so
            // UpdateBallInUI2 can find it.
            engine::SpritePtr sprite =
                id >= 0 && static_cast<size_t>(id) < model->ballSprites.size() ? model->ballSprites[id] : nullptr;
            if (BallInUiView* v = rack[i].Get()) {
                v->Set(id, sprite);
            }
        }
    };
    fill(rack1, p1);
    fill(rack2, p2);
}

// The flag is not needed, because the racks are worked out from each player's colorType.
void HUDManager::ShowBallIcons(bool) { ArrangeBallInUI2().Forget(); }

void HUDManager::UpdateBallInUI(int id) {
    // The event is raised once per ball id and set-up, while the fade below is started on every
    // call.
    if (std::find(ballsInUI_.begin(), ballsInUI_.end(), id) == ballsInUI_.end()) {
        ballsInUI_.push_back(id);
        OnBallInUI.Raise(id);
    }
    UpdateBallInUI2(id).Forget();
}

engine::Task<void> HUDManager::UpdateBallInUI2(int id) {
    if (gameManager == nullptr || gameManager->state == "OpenTable") {
        co_return;
    }
    engine::Ref<HUDManager> self(this);
    match::GameplayModel* model = gameplayModel.Get();
    if (model == nullptr) {
        co_return;
    }
    // Each FadeOut suspends this coroutine, so the model reference and the rack sizes are tested
    // again after it instead of being trusted from before.
    engine::Ref<match::GameplayModel> m(model);
    for (size_t i = 0; m && i < m->player1Balls.size(); ++i) {
        if (engine::Ref<BallInUiView> v = m->player1Balls[i]; v && v->id == id) {
            // Awaited in place, so the scan goes on only when the fade is over. With a duration of
            // 0.5 s that is 0.55 s, and the refill adds 0.2 s: the rack closes up about 0.75 s
            // after the call.
            co_await v->FadeOut();
        }
        if (!m || i >= m->player2Balls.size()) {
            continue;
        }
        if (engine::Ref<BallInUiView> v = m->player2Balls[i]; v && v->id == id) {
            co_await v->FadeOut();
        }
    }
    if (self) {
        // Moves the remaining balls into the gap and, through Set, restores the faded slot if a
        // ball lands in it.
        co_await ArrangeBallInUI2();
    }
}

void HUDManager::OnDisconnect() {
    if (match::GameplayModel* model = gameplayModel.Get()) {
        if (engine::GameObject* cover = model->waitingForConnection.Get()) {
            cover->SetActive(true);
        }
    }
}

void HUDManager::OnNewConnection() {
    if (match::GameplayModel* model = gameplayModel.Get()) {
        if (engine::GameObject* cover = model->waitingForConnection.Get()) {
            cover->SetActive(false);
        }
    }
    // The ball lists may have changed while the connection was down, so the racks are rebuilt from
    // their present content.
    ArrangeBallInUI2().Forget();
}

void HUDManager::OnLeaveClicked() {
    match::GameplayModel* model = gameplayModel.Get();
    if (model != nullptr && model->myServerIndex == -1) {
        engine::Log::Error("Not Implemented");
        return;
    }
    // The dialog can outlast the HUD, so its callback holds a checked reference instead of this.
    engine::Ref<HUDManager> self(this);
    Sorvel::UI::UIHelper::ShowYesNoDialog(
        kLeaveTitle, kLeaveMessage, kLeaveContinue, kLeaveQuit,
        [self](Sorvel::UI::UIHelper::YesNoResult result) {
            // Yes continues the game; No leaves.
            if (result == Sorvel::UI::UIHelper::YesNoResult::No && self) {
                self->Leave();
            }
        },
        Sorvel::UI::UIShowType::OVER_CURRENT);
}

void HUDManager::Leave() {
    // Lets only one leave request run at a time; the flag is cleared by the next Initialize.
    if (leaving_) {
        return;
    }
    leaving_ = true;
    engine::Ref<HUDManager> self(this);
    // The player chose to leave: a lost or unanswered acknowledgement must not keep them at the table, so the
    // first of the acknowledgement and the time-out leaves; the other finds the leave done.
    auto done = std::make_shared<bool>(false);
    // Copied into both the timer and the acknowledgement callback. The flag is shared through a
    // pointer because a bool captured by value would be separate in each copy, and both would then
    // leave.
    auto finish = [self, done](bool acknowledged) {
        if (*done) {
            return;
        }
        *done = true;
        HUDManager* hud = self.Get();
        if (hud == nullptr) {
            return;
        }
        // An acknowledgement that comes first stops the timer here, so it is not left pending
        // after the HUD has gone back to the menu.
        if (hud->leaveTimeout_) {
            hud->leaveTimeout_->Kill();
            hud->leaveTimeout_.reset();
        }
        if (!acknowledged) {
            engine::Log::Warning(engine::Format("[HUDManager] Leave not acknowledged within {0}s; leaving the match.",
                                                LeaveAckTimeoutSeconds));
        }
        match::GameplayModel* model = hud->gameplayModel.Get();
        const std::optional<int> mine = model != nullptr ? model->myServerIndex : std::nullopt;
        GameSockets::Match* channel = hud->gameProvider ? hud->gameProvider->GetMatch() : nullptr;
        if (channel != nullptr && channel->LastStartedMatch && channel->LastStartedMatch->players && mine != -1) {
            // Leaving hands the win to the other player: with mine = 0 and players 0 and 1, winner
            // becomes 1. This is written before BackToMenu, so the finished match is already in
            // place when the view changes.
            if (const GameSockets::Player* other = OtherPlayer(*channel->LastStartedMatch, mine)) {
                channel->LastStartedMatch->winner = other->index;
            }
            channel->LastFinishedMatch = channel->LastStartedMatch;
        }
        if (match::PoolGameView* view = hud->gameView.Get()) {
            view->BackToMenu();
        }
    };
    // With no provider there is nobody to answer, so the leave completes at once; passing true
    // avoids the time-out warning.
    if (!gameProvider) {
        finish(true);
        return;
    }
    // Armed before the request is sent, so that an answer arriving during the send finds the timer
    // and can stop it.
    leaveTimeout_ = engine::Tweens::DelayedCall(LeaveAckTimeoutSeconds, [finish] { finish(false); }, true);
    leaveTimeout_->SetTarget(this);
    gameProvider->SendLeaveRequest([finish](const match::Acknowledgement&) { finish(true); });
}

void RegisterHUDComponents() {
    // A function-local static is initialised once, so repeated calls register nothing twice.
    static const bool once = [] {
        auto& components = engine::ComponentRegistry::Shared();
        // The ease is not among the registered fields, so it stays at OutSine unless code sets it.
        components.Register<BallInUiView>("BallInUiView")
            .Field("view", &BallInUiView::view)
            .Field("emptySprite", &BallInUiView::emptySprite)
            .Field("duration", &BallInUiView::duration);
        components.Register<HUDManager>("HUDManager").Field("opponentAvatarButton", &HUDManager::opponentAvatarButton);
        return true;
    }();
    (void)once;
}

} // namespace hud
