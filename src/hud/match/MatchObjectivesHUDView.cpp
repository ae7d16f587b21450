/*
 * Shows the local player's match objectives as a minimized strip with small bars, an expandable
 * list and short announcements. Refresh takes a full match state, while socket updates are merged
 * into the last started match and then go through Refresh too; both end in RenderObjectives. That
 * method reuses cloned rows and bars, compares the records with the cached progress to decide what
 * to announce, and shows the panel. The expanded state closes itself after a delay, and Hide
 * forgets the cached progress.
 */
#include "hud/match/MatchObjectivesHUDView.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/socket/MorvixSocket.h"

#include <algorithm>
#include <cmath>

namespace hud {

namespace {

// Texts composed here.
constexpr const char* kSummary = "{0}/{1}";
// Used by the rows and the announcement; the small bars write the bare number.
constexpr const char* kPercent = "{0}%";
constexpr const char* kXp = "+{0} XP";
// Persian for "Failed", shown in the announcement in place of a percentage or reward.
constexpr const char* kFailed = "ناموفق";
// The two marks replace the number on a small bar once its objective is decided.
constexpr const char* kPassedMark = "✓";
constexpr const char* kFailedMark = "✗";

using Progress = GameSockets::PlayerObjectiveProgress;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// `isPassed` has three states: unset while undecided, true when passed, false when failed. Passed
// and Failed are thus both false for an open objective, and they cannot both be true.
bool Passed(const Progress& p) { return p.isPassed.value_or(false); }
bool Failed(const Progress& p) { return p.isPassed.has_value() && !*p.isPassed; }

// A reference that is unset or gone is skipped, here and in SetText, so a layout may leave out
// optional parts.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) {
        g->SetActive(on);
    }
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (engine::Text* label = t.Get()) {
        label->SetText(text);
    }
}

// Clones the template until there are at least `count` views and does not remove extra ones; the
// caller hides those. With 3 views and 2 records nothing is made, with 5 records two are added.
// Without a container or template the list stays as it is, so callers must check the index against
// its size.
template <class V>
void Grow(std::vector<engine::Ref<V>>& views, size_t count, engine::GameObject* container, engine::GameObject* tmpl,
          const char* name) {
    if (container == nullptr || tmpl == nullptr) {
        return;
    }
    while (views.size() < count) {
        engine::GameObject* made = engine::GameObject::Instantiate(*tmpl, container);
        // The template is kept inactive and its clone starts that way too.
        made->SetActive(true);
        V* view = made->GetComponent<V>();
        if (view == nullptr) {
            engine::Log::Warning(std::string("[MatchObjectivesHUDView] template lacks ") + name + "; one was added.");
            view = made->AddComponent<V>();
        }
        views.emplace_back(view);
    }
}

} // namespace

// Clamps before rounding, so 140 gives 100 and -5 gives 0. Under the default rounding mode halves
// go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
int RoundedPercent(float progress) {
    return static_cast<int>(std::nearbyint(std::clamp(progress, 0.0f, 100.0f)));
}

// ---- Row --------------------------------------------------------------------------------------------------------

void MatchObjectiveItemView::Bind(const Progress* live, const MatchObjectiveDef* config) {
    // A row without a record hides; otherwise every label and mark is written again, because rows
    // are reused for other objectives.
    if (live == nullptr) {
        Hide();
        return;
    }
    GetGameObject()->SetActive(true);
    std::string title = live->id;
    if (config != nullptr) {
        // Takes the first text that is not empty: objective, then requirement, then the id.
        // Without a config entry the id is the title.
        title = !config->objective.empty() ? config->objective : !config->requirement.empty() ? config->requirement : live->id;
    }
    SetText(titleLabel, title);
    const std::string requirement = config != nullptr ? config->requirement : std::string();
    SetText(requirementLabel, requirement);
    if (engine::Text* r = requirementLabel.Get()) {
        // An empty requirement turns its label off, and a later record with one turns it on again.
        r->GetGameObject()->SetActive(!requirement.empty());
    }
    // Progress arrives as 0 to 100 and the fill wants 0 to 1. The label is built from the same
    // clamped value: 45 gives a fill of 0.45 and "45%", 130 gives a full bar and "100%".
    const float p = Clamp01(live->progress / 100.0f);
    if (engine::Image* fill = progressFill.Get()) {
        fill->fillAmount = p;
    }
    SetText(progressLabel, engine::Format(kPercent, static_cast<int>(std::nearbyint(p * 100.0f))));
    SetText(xpLabel, engine::Format(kXp, live->xp));
    if (engine::Text* xp = xpLabel.Get()) {
        // A reward of zero is hidden instead of reading "+0 XP".
        xp->GetGameObject()->SetActive(live->xp > 0);
    }
    // Each mark is set on or off in both cases, so a reused row drops the mark of its previous
    // objective. An undecided one shows neither.
    SetActive(completedCheckmark, Passed(*live));
    SetActive(completedOverlay, Passed(*live));
    SetActive(failedIndicator, Failed(*live));
    SetActive(failedOverlay, Failed(*live));
}

void MatchObjectiveItemView::Hide() { GetGameObject()->SetActive(false); }

// Rows are cloned from a template, so the references have to move to the clone's own children.
// Without this a row would write into the template's labels.
void MatchObjectiveItemView::RemapReferences(const engine::CloneMap& map) {
    for (auto* t : {&titleLabel, &requirementLabel, &progressLabel, &xpLabel}) {
        map.Remap(*t);
    }
    map.Remap(progressFill);
    for (auto* g : {&completedCheckmark, &completedOverlay, &failedIndicator, &failedOverlay}) {
        map.Remap(*g);
    }
}

// ---- Bar --------------------------------------------------------------------------------------------------------

void MatchObjectiveMiniBarView::Bind(const Progress* live) {
    // Follows the same rule as the row: no record, no bar.
    if (live == nullptr) {
        Hide();
        return;
    }
    GetGameObject()->SetActive(true);
    const bool passed = Passed(*live), failed = Failed(*live);
    const engine::Color colour = passed ? completedColor : failed ? failedColor : activeColor;
    const float value = passed ? 1.0f : failed ? 0.0f : Clamp01(live->progress / 100.0f);
    if (engine::Image* fill = progressFill.Get()) {
        fill->color = colour;
        // A decided bar is full whatever its progress, in the completed or the failed colour. Only
        // an open one shows its share: 30 fills 0.3 in the active colour.
        fill->fillAmount = failed ? 1.0f : value;
    }
    SetActive(completedIndicator, passed);
    SetActive(failedIndicator, failed);
    SetText(percentLabel, passed ? kPassedMark : failed ? kFailedMark : std::to_string(RoundedPercent(live->progress)));
}

void MatchObjectiveMiniBarView::Hide() { GetGameObject()->SetActive(false); }

// Needed for cloned bars for the same reason as for cloned rows.
void MatchObjectiveMiniBarView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(progressFill);
    map.Remap(completedIndicator);
    map.Remap(failedIndicator);
    map.Remap(percentLabel);
}

// ---- Announcement -----------------------------------------------------------------------------------------------

std::string MatchObjectivePopupNotifier::InfoText(const Progress& live) {
    // The result decides the text: failed gives the word, passed the reward such as "+50 XP",
    // undecided the rounded percentage such as "40%".
    if (Failed(live)) {
        return kFailed;
    }
    // An undecided objective at 0 % has earned nothing yet: its percentage, not its reward.
    if (Passed(live)) {
        return engine::Format(kXp, live.xp);
    }
    return engine::Format(kPercent, RoundedPercent(live.progress));
}

// Remembers the laid-out position as the resting place, then moves the rect by the offset so the
// first announcement slides in from there. The group starts invisible and takes no clicks.
void MatchObjectivePopupNotifier::Awake() {
    if (!canvasGroup) {
        canvasGroup = GetComponent<engine::CanvasGroup>();
    }
    if (engine::RectTransform* rect = popupRect.Get()) {
        rest_ = rect->AnchoredPosition();
        rect->SetAnchoredPosition(rest_ + engine::Vector2{0.0f, verticalOffset});
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

// Stops a running announcement and releases it. Calling it with none running does nothing.
void MatchObjectivePopupNotifier::Kill() {
    if (_sequence) {
        _sequence->Kill();
        _sequence.reset();
    }
}

// Ends the animation with the component, so it does not go on moving a hidden popup.
void MatchObjectivePopupNotifier::OnDisable() { Kill(); }
void MatchObjectivePopupNotifier::OnDestroy() { Kill(); }

// Shows one record and replaces an announcement still on screen. Texts and marks are set first,
// then the popup is activated, and the animation is built last.
void MatchObjectivePopupNotifier::ShowObjective(const Progress* live, const MatchObjectiveDef* config) {
    if (live == nullptr) {
        return;
    }
    ++shown_;
    SetText(titleText, config != nullptr && !config->objective.empty() ? config->objective : live->id);
    SetText(infoText, InfoText(*live));
    SetText(xpText, "");
    if (engine::Image* i = checkmarkImage.Get()) {
        i->SetEnabled(Passed(*live));
    }
    if (engine::Image* i = failedImage.Get()) {
        i->SetEnabled(Failed(*live));
    }
    engine::CanvasGroup* group = canvasGroup.Get();
    engine::RectTransform* rect = popupRect.Get();
    if (rect != nullptr) {
        rect->SetLocalScale({0.85f, 0.85f, 0.85f});
    }
    if (group != nullptr) {
        // Alpha goes to zero before the object is activated, so it does not flash at full
        // strength. Activation also has to come before the sequence is built: on the first show it
        // runs Awake, which sets `rest_`.
        group->alpha = 0;
        group->GetGameObject()->SetActive(true);
    }
    // The old sequence has to stop first, or two of them would write the same alpha and position.
    Kill();
    // The tweens run over later frames, so they hold these references and test them at each step
    // instead of keeping raw pointers.
    engine::Ref<engine::CanvasGroup> g = group;
    engine::Ref<engine::RectTransform> r = rect;
    auto alpha = [g](float to, float d) {
        return engine::Tweens::To([g] { return g ? g->alpha : 0.0f; },
                                  [g](const float& a) {
                                      if (g) {
                                          g->alpha = a;
                                      }
                                  },
                                  to, d);
    };
    auto move = [r](engine::Vector2 to, float d) {
        return engine::Tweens::To([r] { return r ? r->AnchoredPosition() : engine::Vector2{}; },
                                  [r](const engine::Vector2& v) {
                                      if (r) {
                                          r->SetAnchoredPosition(v);
                                      }
                                  },
                                  to, d);
    };
    _sequence = engine::Tweens::MakeSequence();
    _sequence->SetTarget(this);
    // Position and scale run together with the fade. Without a rect an interval of the same length
    // stands in for the slide, so the hold begins at the same time.
    if (rect != nullptr) {
        _sequence->Append(move(rest_, enterDuration)->SetEase(engine::Ease::OutBack));
        _sequence->Join(engine::Tweens::Scale(rect, 1.0f, enterDuration)->SetEase(engine::Ease::OutBack));
    } else {
        _sequence->AppendInterval(enterDuration);
    }
    _sequence->Join(alpha(1.0f, enterFadeDuration));
    _sequence->AppendInterval(holdDuration);
    if (rect != nullptr) {
        // Leaves to a point 5 beyond the starting offset while fading out. The next announcement
        // enters from wherever the rect was left.
        _sequence->Append(move(rest_ + engine::Vector2{0.0f, verticalOffset + 5.0f}, exitDuration)->SetEase(engine::Ease::InCubic));
        _sequence->Join(alpha(0.0f, exitFadeDuration));
    } else {
        _sequence->Append(alpha(0.0f, exitFadeDuration));
    }
    // Deactivates the popup after the fade; the next ShowObjective activates it again.
    _sequence->OnComplete([g] {
        if (g) {
            g->alpha = 0;
            g->GetGameObject()->SetActive(false);
        }
    });
}

// ---- Panel ------------------------------------------------------------------------------------------------------

void MatchObjectivesHUDView::Awake() {
    // Starts from the configured state and applies it directly, so no automatic collapse is
    // scheduled here.
    _state = defaultState;
    ApplyState();
}

// Connects the button and the socket event. Both old handlers are removed first, so enabling twice
// does not toggle twice or handle an update twice.
void MatchObjectivesHUDView::OnEnable() {
    if (engine::Button* b = toggleButton.Get()) {
        b->onClick.RemoveListener(toggle_);
        toggle_ = b->onClick.AddListener([this] { ToggleExpanded(); });
    }
    MorvixSocket::OnMatchObjectivesUpdated.Unsubscribe(socket_);
    socket_ = MorvixSocket::OnMatchObjectivesUpdated.Subscribe(
        [this](const GameSockets::PlayerMatchObjectives& o) { HandleMatchObjectivesUpdated(o); });
}

// Undoes OnEnable and clears both ids, so a later enable starts fresh. The pending collapse is
// cancelled too and does not fire on a disabled panel.
void MatchObjectivesHUDView::OnDisable() {
    if (engine::Button* b = toggleButton.Get()) {
        b->onClick.RemoveListener(toggle_);
    }
    MorvixSocket::OnMatchObjectivesUpdated.Unsubscribe(socket_);
    toggle_ = socket_ = 0;
    CancelAutoCollapse();
}

// The socket event is static and outlives this view, and its handler captures `this`, so it must
// be gone before the view is.
void MatchObjectivesHUDView::OnDestroy() {
    MorvixSocket::OnMatchObjectivesUpdated.Unsubscribe(socket_);
    CancelAutoCollapse();
    _configLookup.clear();
    _cachedLiveProgress.clear();
    _itemViews.clear();
    _miniBarViews.clear();
}

// Renders the objectives of the player with the given index. An index of -1 counts as unknown and
// does not overwrite the cached one. When the index is unknown or no player has it, the panel
// hides.
void MatchObjectivesHUDView::Refresh(const GameSockets::MatchRoot& root, std::optional<int> localPlayerIndex) {
    ++refreshed_;
    if (localPlayerIndex && *localPlayerIndex != -1) {
        _cachedLocalPlayerIndex = localPlayerIndex;
    }
    if (root.players && localPlayerIndex && *localPlayerIndex != -1) {
        for (const GameSockets::Player& p : *root.players) {
            if (p.index == *localPlayerIndex) {
                // A static empty list lets both branches refer to a vector that outlives the call,
                // without copying. A player without objectives thus reaches RenderObjectives with
                // zero records.
                static const std::vector<Progress> none;
                RenderObjectives(p.matchObjectives && p.matchObjectives->matchObjectives
                                     ? *p.matchObjectives->matchObjectives
                                     : none);
                return;
            }
        }
    }
    Hide();
}

// Updates the stored list by id. An empty list takes the incoming one whole. Otherwise a known id
// is replaced in place, a new one goes to the end and records without an id are skipped: A, B
// merged with B, C gives A, the new B, C.
void MatchObjectivesHUDView::Merge(GameSockets::Player& player, const std::vector<Progress>& incoming) {
    if (!player.matchObjectives) {
        player.matchObjectives.emplace();
    }
    auto& list = player.matchObjectives->matchObjectives;
    if (!list || list->empty()) {
        list = incoming;
        return;
    }
    for (const Progress& in : incoming) {
        if (in.id.empty()) {
            continue;
        }
        auto it = std::find_if(list->begin(), list->end(), [&](const Progress& p) { return p.id == in.id; });
        if (it != list->end()) {
            *it = in;
        } else {
            list->push_back(in);
        }
    }
}

void MatchObjectivesHUDView::HandleMatchObjectivesUpdated(const GameSockets::PlayerMatchObjectives& incoming) {
    // An update without records carries no change and leaves the panel as it is.
    if (!incoming.matchObjectives || incoming.matchObjectives->empty()) {
        return;
    }
    std::shared_ptr<MorvixSocket> socket = MorvixSocket::Existing();
    GameSockets::Match* channel = socket ? socket->GetMatch() : nullptr;
    if (channel == nullptr || !channel->LastStartedMatch || !channel->LastStartedMatch->players ||
        channel->LastStartedMatch->players->empty()) {
        return;
    }
    // Taken by reference, so the merge changes the match the socket channel holds and later reads
    // of it see the new progress.
    auto& players = *channel->LastStartedMatch->players;
    GameSockets::Player* local = nullptr;
    if (_cachedLocalPlayerIndex && *_cachedLocalPlayerIndex != -1) {
        for (auto& p : players) {
            if (p.index == *_cachedLocalPlayerIndex) {
                local = &p;
                break;
            }
        }
        // A known index that matches no player means the update cannot be placed, so it is dropped
        // before anything is merged.
        if (local == nullptr) {
            return;
        }
    } else {
        for (auto& p : players) {
            if (!p.isBot.value_or(false)) {
                local = &p;
                break;
            }
        }
        if (local == nullptr) {
            local = &players.front();
        }
    }
    // The update may hold just some of the objectives. Merging first and rendering the whole match
    // afterwards keeps the others on the panel.
    Merge(*local, *incoming.matchObjectives);
    Refresh(*channel->LastStartedMatch, _cachedLocalPlayerIndex);
}

// Reads the definitions at the first render that has records. The flag is set before the query, so
// an empty answer is not asked for again until ReloadConfig. For a repeated id the first
// definition stays, because emplace does not overwrite.
void MatchObjectivesHUDView::LoadConfig() {
    if (_configLoaded) {
        return;
    }
    _configLoaded = true;
    if (auto defs = foundation::LocalDB::Queries::Settings::GetMatchObjectivesSettings()) {
        for (const MatchObjectiveDef& d : *defs) {
            if (!d.id.empty()) {
                _configLookup.emplace(d.id, d);
            }
        }
    }
}

// Resets the flag as well as the entries; clearing the entries alone would leave LoadConfig
// returning early with nothing loaded.
void MatchObjectivesHUDView::ReloadConfig() {
    _configLoaded = false;
    _configLookup.clear();
    LoadConfig();
}

// Returns null for an unknown id, which rows and announcements accept. The pointer refers into the
// lookup, so do not keep it past ReloadConfig.
const MatchObjectiveDef* MatchObjectivesHUDView::Config(const std::string& id) const {
    auto it = _configLookup.find(id);
    return it != _configLookup.end() ? &it->second : nullptr;
}

// Draws one row and one bar per record, in the order given, and announces what changed since the
// previous render.
void MatchObjectivesHUDView::RenderObjectives(const std::vector<Progress>& records) {
    // With `hideWhenEmpty` off, an empty list leaves the last rendering untouched.
    if (records.empty()) {
        if (hideWhenEmpty) {
            Hide();
        }
        return;
    }
    LoadConfig();
    Grow(_itemViews, records.size(), itemsContainer.Get(), itemTemplate.Get(), "MatchObjectiveItemView");
    Grow(_miniBarViews, records.size(), minimizedBarsContainer.Get(), miniBarTemplate.Get(), "MatchObjectiveMiniBarView");
    int passed = 0, failed = 0;
    float sum = 0;
    const bool minimized = _state == MatchObjectivesHUDState::Minimized;
    for (size_t i = 0; i < records.size(); ++i) {
        const Progress& r = records[i];
        const MatchObjectiveDef* config = Config(r.id);
        // Either list can be shorter than the records when its container or template is missing,
        // and a view may be gone, so both are checked.
        if (i < _itemViews.size() && _itemViews[i]) {
            _itemViews[i]->Bind(&r, config);
        }
        if (i < _miniBarViews.size() && _miniBarViews[i]) {
            _miniBarViews[i]->Bind(&r);
        }
        passed += Passed(r) ? 1 : 0;
        failed += Failed(r) ? 1 : 0;
        sum += std::clamp(r.progress, 0.0f, 100.0f);
        auto cached = _cachedLiveProgress.find(r.id);
        // New, further along or differently decided counts as news. A step from 40 to 60 does; a
        // drop from 60 to 40 does not unless the result changed too.
        const bool notify = cached == _cachedLiveProgress.end() || r.progress > cached->second.progress ||
                            r.isPassed != cached->second.isPassed;
        // The expanded list already shows the change, so only the minimized panel announces it.
        // With several changes in one render, each announcement replaces the one before.
        if (notify && minimized) {
            if (MatchObjectivePopupNotifier* n = popupNotifier.Get()) {
                n->ShowObjective(&r, config);
            }
        }
        // Stored whether or not it was announced, so progress seen while expanded is not announced
        // later.
        _cachedLiveProgress[r.id] = r;
    }
    // Views left over from a longer list are hidden and kept for reuse: after five records, three
    // leave rows 3 and 4 hidden.
    for (size_t i = records.size(); i < _itemViews.size(); ++i) {
        if (_itemViews[i]) {
            _itemViews[i]->Hide();
        }
    }
    for (size_t i = records.size(); i < _miniBarViews.size(); ++i) {
        if (_miniBarViews[i]) {
            _miniBarViews[i]->Hide();
        }
    }
    // Counts decided objectives, not just passed ones: one passed and one failed out of three
    // reads "2/3".
    SetText(minimizedSummaryText, engine::Format(kSummary, passed + failed, static_cast<int>(records.size())));
    SetText(minimizedFailedText, "");
    // The single fill stands in when the small bars cannot be made. It shows the average progress:
    // 100, 50 and 0 give 150 / 3 / 100 = 0.5. The list is not empty here, so the division is
    // sound.
    if (!minimizedBarsContainer || !miniBarTemplate) {
        if (engine::Image* fill = minimizedProgressFill.Get()) {
            fill->fillAmount = Clamp01(sum / static_cast<float>(records.size()) / 100.0f);
        }
    }
    Show();
}

// Sets the flag before ApplyState, which reads it to decide what is active.
void MatchObjectivesHUDView::Show() {
    _isVisible = true;
    SetActive(panelRoot, true);
    ApplyState();
}

// Forgets the cached progress, so after the next Show the records count as new again. The cached
// player index stays, so later socket updates still find their player.
void MatchObjectivesHUDView::Hide() {
    _isVisible = false;
    _cachedLiveProgress.clear();
    CancelAutoCollapse();
    SetActive(panelRoot, false);
    SetActive(minimizedRoot, false);
    SetActive(expandedRoot, false);
}

// Derives the three roots from visibility and state. The strip stays active while expanded,
// because it holds the button that closes the list again.
void MatchObjectivesHUDView::ApplyState() {
    SetActive(panelRoot, _isVisible);
    SetActive(minimizedRoot, _isVisible);
    SetActive(expandedRoot, _isVisible && _state == MatchObjectivesHUDState::Expanded);
}

// Can be called with nothing scheduled. It keeps the handle and the flag in step.
void MatchObjectivesHUDView::CancelAutoCollapse() {
    if (autoCollapse_) {
        autoCollapse_->Kill();
        autoCollapse_.reset();
    }
    _autoCollapseScheduled = false;
}

// Switches the state and restarts the timer: the previous delayed call is cancelled before a new
// one is made, so reopening gives the full delay again.
void MatchObjectivesHUDView::SetState(MatchObjectivesHUDState state) {
    _state = state;
    ApplyState();
    CancelAutoCollapse();
    if (state == MatchObjectivesHUDState::Expanded) {
        // The call fires later, so it holds a reference and checks it instead of capturing `this`.
        engine::Ref<MatchObjectivesHUDView> self(this);
        autoCollapse_ = engine::Tweens::DelayedCall(
            expandedAutoCloseDelay,
            [self] {
                if (MatchObjectivesHUDView* v = self.Get()) {
                    // The call has run, so its handle and flag are cleared before the state
                    // changes. The state is tested again, and an already minimized panel is left
                    // alone.
                    v->_autoCollapseScheduled = false;
                    v->autoCollapse_.reset();
                    if (v->_state == MatchObjectivesHUDState::Expanded) {
                        v->_state = MatchObjectivesHUDState::Minimized;
                        v->ApplyState();
                    }
                }
            },
            false);
        autoCollapse_->SetTarget(this);
        _autoCollapseScheduled = true;
    }
}

void MatchObjectivesHUDView::Collapse() { SetState(MatchObjectivesHUDState::Minimized); }

// Goes through SetState, so opening by the button starts the automatic collapse and closing by it
// cancels the timer.
void MatchObjectivesHUDView::ToggleExpanded() {
    SetState(_state == MatchObjectivesHUDState::Expanded ? MatchObjectivesHUDState::Minimized
                                                         : MatchObjectivesHUDState::Expanded);
}

// The static's initializer runs on the first call and later calls do nothing, so the components
// are registered once however often this is called.
void RegisterMatchObjectivesComponents() {
    static const bool once = [] {
        auto& c = engine::ComponentRegistry::Shared();
        c.Register<MatchObjectiveItemView>("MatchObjectiveItemView")
            .Field("titleLabel", &MatchObjectiveItemView::titleLabel)
            .Field("requirementLabel", &MatchObjectiveItemView::requirementLabel)
            .Field("progressLabel", &MatchObjectiveItemView::progressLabel)
            .Field("xpLabel", &MatchObjectiveItemView::xpLabel)
            .Field("progressFill", &MatchObjectiveItemView::progressFill)
            .Field("completedCheckmark", &MatchObjectiveItemView::completedCheckmark)
            .Field("failedIndicator", &MatchObjectiveItemView::failedIndicator);
        c.Register<MatchObjectiveMiniBarView>("MatchObjectiveMiniBarView")
            .Field("progressFill", &MatchObjectiveMiniBarView::progressFill)
            .Field("percentLabel", &MatchObjectiveMiniBarView::percentLabel);
        return true;
    }();
    (void)once;
}

} // namespace hud
