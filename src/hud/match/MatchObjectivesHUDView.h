#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "foundation/models/MatchObjective.h"
#include "sim/state/InterfaceObjects.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace hud {

using MatchObjectiveDef = Tavrin::Network::Api::MatchObjective;

enum class MatchObjectivesHUDState { Minimized = 0, Expanded = 1 };

// A percentage as shown: clamped to 0..100, halves to the even neighbour.
int RoundedPercent(float progress);

// One expanded row: title, requirement, progress, XP and the passed or failed marks.
class MatchObjectiveItemView final : public engine::Cloneable<MatchObjectiveItemView> {
public:
    engine::Ref<engine::Text> titleLabel, requirementLabel, progressLabel, xpLabel;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::GameObject> completedCheckmark, completedOverlay, failedIndicator, failedOverlay;

    void Bind(const GameSockets::PlayerObjectiveProgress* live, const MatchObjectiveDef* config);
    void Hide();

protected:
    void RemapReferences(const engine::CloneMap& map) override;
};

// One minimized bar with its colour and percent mark.
class MatchObjectiveMiniBarView final : public engine::Cloneable<MatchObjectiveMiniBarView> {
public:
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::GameObject> completedIndicator, failedIndicator;
    engine::Ref<engine::Text> percentLabel;
    engine::Color activeColor{0.34f, 0.5f, 1.0f, 1.0f};
    engine::Color completedColor{0.63f, 0.95f, 0.41f, 1.0f};
    engine::Color failedColor{1.0f, 0.38f, 0.4f, 1.0f};

    void Bind(const GameSockets::PlayerObjectiveProgress* live);
    void Hide();

protected:
    void RemapReferences(const engine::CloneMap& map) override;
};

// The small announcement of an objective's progress or result while the panel is minimized.
class MatchObjectivePopupNotifier final : public engine::Cloneable<MatchObjectivePopupNotifier> {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> popupRect;
    engine::Ref<engine::Text> titleText, infoText, xpText;
    engine::Ref<engine::Image> checkmarkImage, failedImage;
    float enterDuration = 0.25f, enterFadeDuration = 0.2f, holdDuration = 2.5f, exitDuration = 0.3f,
          exitFadeDuration = 0.25f, verticalOffset = 25.0f;

    void ShowObjective(const GameSockets::PlayerObjectiveProgress* live, const MatchObjectiveDef* config);
    static std::string InfoText(const GameSockets::PlayerObjectiveProgress& live);
    int Shown() const { return shown_; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Kill();
    engine::SequencePtr _sequence;
    engine::Vector2 rest_{};
    int shown_ = 0;
};

// The local player's match objectives in the HUD: minimized (summary and one bar each) or expanded (one row each),
// an announcement when one moves on while minimized, and the expanded state collapsing by itself.
class MatchObjectivesHUDView final : public engine::Cloneable<MatchObjectivesHUDView> {
public:
    MatchObjectivesHUDState defaultState = MatchObjectivesHUDState::Minimized;
    engine::Ref<engine::GameObject> panelRoot, minimizedRoot, expandedRoot;
    engine::Ref<engine::Button> toggleButton;
    engine::Ref<engine::Text> minimizedSummaryText, minimizedFailedText;
    engine::Ref<engine::Image> minimizedProgressFill;
    float expandedAutoCloseDelay = 15.0f;
    engine::Ref<engine::GameObject> minimizedBarsContainer, miniBarTemplate;
    engine::Ref<engine::GameObject> itemsContainer, itemTemplate;
    engine::Ref<MatchObjectivePopupNotifier> popupNotifier;
    bool hideWhenEmpty = true;

    void Refresh(const GameSockets::MatchRoot& root, std::optional<int> localPlayerIndex = std::nullopt);
    void HandleMatchObjectivesUpdated(const GameSockets::PlayerMatchObjectives& incoming);
    MatchObjectivesHUDState CurrentState() const { return _state; }
    void ToggleExpanded();
    void SetState(MatchObjectivesHUDState state);
    void Collapse();
    void Show();
    void Hide();
    void ReloadConfig();

    bool IsVisible() const { return _isVisible; }
    bool AutoCollapseScheduled() const { return _autoCollapseScheduled; }
    int RefreshCount() const { return refreshed_; }
    const std::vector<engine::Ref<MatchObjectiveItemView>>& Rows() const { return _itemViews; }
    const std::vector<engine::Ref<MatchObjectiveMiniBarView>>& Bars() const { return _miniBarViews; }
    std::optional<int> CachedLocalPlayerIndex() const { return _cachedLocalPlayerIndex; }

    // Merges an update into a player's list: records with an id already there are updated, others appended.
    static void Merge(GameSockets::Player& player, const std::vector<GameSockets::PlayerObjectiveProgress>& incoming);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RenderObjectives(const std::vector<GameSockets::PlayerObjectiveProgress>& records);
    void ApplyState();
    void CancelAutoCollapse();
    void LoadConfig();
    const MatchObjectiveDef* Config(const std::string& id) const;

    std::map<std::string, MatchObjectiveDef> _configLookup;
    std::vector<engine::Ref<MatchObjectiveItemView>> _itemViews;
    std::vector<engine::Ref<MatchObjectiveMiniBarView>> _miniBarViews;
    // Copies of what was last rendered per objective: merged updates change the player's records in place.
    std::map<std::string, GameSockets::PlayerObjectiveProgress> _cachedLiveProgress;
    bool _configLoaded = false;
    bool _isVisible = false;
    MatchObjectivesHUDState _state = MatchObjectivesHUDState::Minimized;
    bool _autoCollapseScheduled = false;
    engine::TweenPtr autoCollapse_;
    std::optional<int> _cachedLocalPlayerIndex;
    engine::HandlerId toggle_ = 0, socket_ = 0;
    int refreshed_ = 0;
};

// Makes the objectives panel's components known to templates (once).
void RegisterMatchObjectivesComponents();

} // namespace hud
