/*
 * Fills the tutorial's completion page and plays its reveal. Configure writes the texts, builds
 * the rows, sets up both buttons as disabled and then starts the Reveal routine, which shows the
 * medals one by one, fades in the advanced section and only at the end enables the buttons. A
 * click stores the chosen result and closes the page. The row lists are the link between building
 * and revealing: a row that is not kept there gets no medal.
 */
#include "hud/tutorialcompletion/TutorialCompletionPopup.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/task/TaskDelay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ui/PageComponents.h"

namespace hud {

namespace {

// Texts composed here.
constexpr const char* kTitle = "آموزشت تموم شد! 🎱";
// Shown when Configure receives an empty subtitle; a given override replaces it.
constexpr const char* kSubtitle = "ببین توی هر ضربه چطور عمل کردی";
constexpr const char* kEnterMatch = "ورود به بازی";
constexpr const char* kAdvanced = "ضربههای پیشرفته";
// Status of the locked rows once the advanced tutorial is done; until then they show kNextStage.
constexpr const char* kCompleted = "تکمیل شده";
constexpr const char* kNextStage = "مرحله بعد";

// Delays run in whole milliseconds.
float Whole(float seconds) { return static_cast<float>(static_cast<int>(seconds * 1000.0f)) / 1000.0f; }

void DestroyChildren(engine::Transform* container) {
    // Runs from the last child to the first, so the remaining indexes stay right even if a child
    // leaves the container at once.
    for (int i = container->ChildCount() - 1; i >= 0; --i) {
        engine::Object::Destroy(container->GetChild(i)->GetGameObject());
    }
}

} // namespace

void TutorialCompletionPopup::Configure(const std::vector<TutorialShotResult>& shotResults,
                                        const std::vector<std::string>& advancedShotNames,
                                        const std::vector<TutorialShotResult>& proResults,
                                        bool advancedAlreadyCompleted, std::function<void(Result)> onResult,
                                        const std::string& headerOverride, const std::string& subtitleOverride) {
    FullFill(headerOverride.empty() ? kTitle : headerOverride, subtitleOverride.empty() ? kSubtitle : subtitleOverride,
             std::move(onResult));
    _shotRows = BuildRows(shotResultsContainer.Get(), shotResults);
    // Pro results bring rows with medals; without them the section lists the advanced shots by
    // name as locked rows.
    if (!proResults.empty()) {
        _proShotRows = BuildRows(advancedShotsContainer.Get(), proResults);
    } else {
        BuildAdvancedShotRows(advancedShotNames, advancedAlreadyCompleted);
    }
    // Must come before Reveal starts, because Reveal ends by enabling the buttons that are
    // disabled here.
    SetupButtons(advancedAlreadyCompleted);
    // Reveal takes both lists by value: it goes on after Configure has returned, when references
    // to the caller's vectors could dangle.
    StartRoutine(Reveal(shotResults, proResults));
}

ShotResultRow* TutorialCompletionPopup::NewRow(engine::Transform* container) {
    // Dereferences rowTemplate unchecked; both callers test it first.
    ShotResultRow* row = engine::GameObject::Instantiate(*rowTemplate, container->GetGameObject());
    row->GetGameObject()->SetActive(true); // the template itself stays hidden
    return row;
}

std::vector<ShotResultRow*> TutorialCompletionPopup::BuildRows(engine::Transform* container,
                                                               const std::vector<TutorialShotResult>& results) {
    std::vector<ShotResultRow*> rows;
    if (container == nullptr || !rowTemplate) {
        // An empty list is a valid outcome: Reveal then finds no rows to light and moves on.
        return rows;
    }
    DestroyChildren(container);
    for (const TutorialShotResult& r : results) {
        ShotResultRow* row = NewRow(container);
        row->SetData(r);
        rows.push_back(row);
    }
    return rows;
}

void TutorialCompletionPopup::BuildAdvancedShotRows(const std::vector<std::string>& names, bool alreadyCompleted) {
    // Locked rows are deliberately not collected here, so Reveal passes over them.
    _proShotRows.clear();
    engine::Transform* container = advancedShotsContainer.Get();
    if (container == nullptr || !rowTemplate) {
        return;
    }
    DestroyChildren(container);
    for (const std::string& name : names) {
        NewRow(container)->SetLocked(name, alreadyCompleted ? kCompleted : kNextStage);
    }
}

void TutorialCompletionPopup::SetupButtons(bool advancedAlreadyCompleted) {
    if (engine::Button* b = primaryButton.Get()) {
        if (primaryButtonText) {
            primaryButtonText->SetText(kEnterMatch);
        }
        // Removing the old listeners keeps a second Configure from making one click run the
        // handler twice.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { OnPrimaryClicked(); });
        b->SetInteractable(false);
    }
    if (engine::Button* b = secondaryButton.Get()) {
        // With the advanced shots done there is nothing more to offer, so the button is hidden and
        // its setup skipped.
        b->GetGameObject()->SetActive(!advancedAlreadyCompleted);
        if (!advancedAlreadyCompleted) {
            if (secondaryButtonText) {
                secondaryButtonText->SetText(kAdvanced);
            }
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { OnSecondaryClicked(); });
            b->SetInteractable(false);
        }
    }
}

engine::Routine TutorialCompletionPopup::Reveal(std::vector<TutorialShotResult> results,
                                                std::vector<TutorialShotResult> proResults) {
    co_await engine::WaitNextFrame();
    // Bounded by both sizes, as there may be fewer rows than results, for example none when the
    // container or template is not set.
    for (size_t i = 0; i < _shotRows.size() && i < results.size(); ++i) {
        _shotRows[i]->RevealMedal(results[i].Result);
        // The default delay of 0.15 seconds is shorter than a row's own animation, so neighbouring
        // reveals overlap; five rows take 0.75 seconds.
        co_await engine::WaitForSeconds(Whole(medalRevealDelay));
    }
    if (engine::GameObject* section = advancedSection.Get()) {
        engine::CanvasGroup* group = section->GetOrAddComponent<engine::CanvasGroup>();
        // Made transparent before it is activated, so the section does not flash up at full
        // strength ahead of the fade.
        group->alpha = 0.0f;
        section->SetActive(true);
        engine::Tweens::To([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, 1.0f,
                           advancedSectionFadeDuration)
            ->SetTarget(group);
        // Lasts as long as the fade, so pro medals start only once the section is fully visible.
        co_await engine::WaitForSeconds(Whole(advancedSectionFadeDuration));
    }
    for (size_t i = 0; i < _proShotRows.size() && i < proResults.size(); ++i) {
        _proShotRows[i]->RevealMedal(proResults[i].Result);
        co_await engine::WaitForSeconds(Whole(medalRevealDelay));
    }
    // With the defaults, five basic results, an advanced section and no pro results, the buttons
    // come alive after about 0.75 + 0.3 + 0.15 = 1.2 seconds; four pro medals add 0.6.
    co_await engine::WaitForSeconds(Whole(buttonEnableDelay));
    if (primaryButton) {
        primaryButton->SetInteractable(true);
    }
    // A button hidden by SetupButtons stays disabled as well.
    if (secondaryButton && secondaryButton->GetGameObject()->ActiveSelf()) {
        secondaryButton->SetInteractable(true);
    }
}

void TutorialCompletionPopup::OnPrimaryClicked() {
    // Stored before Close, so that closing finds this choice and not the default Result::Close
    // from the constructor.
    SetResultData(Result::EnterMatch);
    Close();
}

void TutorialCompletionPopup::OnSecondaryClicked() {
    SetResultData(Result::AdvancedTutorial);
    Close();
}

void TutorialCompletionPopup::RemapReferences(const engine::CloneMap& map) {
    // titleText and messageText are inherited, yet are remapped here along with the popup's own
    // references; a new Ref field needs a line as well.
    map.Remap(titleText);
    map.Remap(messageText);
    map.Remap(shotResultsContainer);
    map.Remap(rowTemplate);
    map.Remap(advancedShotsContainer);
    map.Remap(advancedSection);
    map.Remap(primaryButton);
    map.Remap(secondaryButton);
    map.Remap(primaryButtonText);
    map.Remap(secondaryButtonText);
}

void RegisterTutorialCompletionComponents() {
    // The static's initialiser runs once per process, so repeated calls register nothing twice.
    static const bool once = [] {
        engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
        // The strings are the names under which the fields are looked up, so renaming a member
        // must leave its string alone.
        r.Register<ShotResultRow>("ShotResultRow")
            .Field("shotNameText", &ShotResultRow::shotNameText)
            .Field("progressSlider", &ShotResultRow::progressSlider)
            .Field("sliderAnimDuration", &ShotResultRow::sliderAnimDuration)
            .Field("bronzeSegment", &ShotResultRow::bronzeSegment)
            .Field("silverSegment", &ShotResultRow::silverSegment)
            .Field("goldSegment", &ShotResultRow::goldSegment)
            .Field("skippedSegment", &ShotResultRow::skippedSegment)
            .Field("dimColor", &ShotResultRow::dimColor)
            .Field("highlightColor", &ShotResultRow::highlightColor)
            .Field("revealScale", &ShotResultRow::revealScale)
            .Field("revealDuration", &ShotResultRow::revealDuration)
            .Field("lockIcon", &ShotResultRow::lockIcon)
            .Field("statusText", &ShotResultRow::statusText);
        auto b = r.Register<TutorialCompletionPopup>("TutorialCompletionPopup");
        // Adds the fields shared by pages to the same registration, ahead of the popup's own.
        Zolt::UI::Controller::PageFields(b);
        b.Field("titleText", &TutorialCompletionPopup::titleText)
            .Field("messageText", &TutorialCompletionPopup::messageText)
            .Field("shotResultsContainer", &TutorialCompletionPopup::shotResultsContainer)
            .Field("rowTemplate", &TutorialCompletionPopup::rowTemplate)
            .Field("advancedShotsContainer", &TutorialCompletionPopup::advancedShotsContainer)
            .Field("advancedSection", &TutorialCompletionPopup::advancedSection)
            .Field("primaryButton", &TutorialCompletionPopup::primaryButton)
            .Field("secondaryButton", &TutorialCompletionPopup::secondaryButton)
            .Field("primaryButtonText", &TutorialCompletionPopup::primaryButtonText)
            .Field("secondaryButtonText", &TutorialCompletionPopup::secondaryButtonText)
            .Field("medalRevealDelay", &TutorialCompletionPopup::medalRevealDelay)
            .Field("advancedSectionFadeDuration", &TutorialCompletionPopup::advancedSectionFadeDuration)
            .Field("buttonEnableDelay", &TutorialCompletionPopup::buttonEnableDelay);
        return true;
    }();
    (void)once;
}

} // namespace hud
