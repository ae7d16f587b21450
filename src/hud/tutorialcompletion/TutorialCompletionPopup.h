#pragma once

#include "foundation/dialogs/UIWithResult.h"
#include "match/tutorial/TutorialStep.h"
#include "hud/tutorialcompletion/ShotResultRow.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class Transform;
} // namespace engine

namespace hud {

enum class TutorialCompletionResult { EnterMatch = 0, AdvancedTutorial = 1, Close = 2 };

// Page "TutorialCompletionPopup": one medal row per shot, revealed one after another, the pro shots (locked or
// with medals), and the way on: into the game, or to the pro shots while they are not done.
class TutorialCompletionPopup final
    : public Zolt::UI::Controller::Example::UIWithResult<TutorialCompletionResult> {
public:
    using Result = TutorialCompletionResult;

    engine::Ref<engine::Transform> shotResultsContainer;
    engine::Ref<ShotResultRow> rowTemplate;
    engine::Ref<engine::Transform> advancedShotsContainer;
    engine::Ref<engine::GameObject> advancedSection;
    engine::Ref<engine::Button> primaryButton;
    engine::Ref<engine::Button> secondaryButton;
    engine::Ref<engine::Text> primaryButtonText;
    engine::Ref<engine::Text> secondaryButtonText;
    float medalRevealDelay = 0.15f;
    float advancedSectionFadeDuration = 0.3f;
    float buttonEnableDelay = 0.15f;

    TutorialCompletionPopup() : UIWithResult<TutorialCompletionResult>(Result::Close) {}
    void SetResultData(Result data) override { resultData = data; }

    void Configure(const std::vector<TutorialShotResult>& shotResults, const std::vector<std::string>& advancedShotNames,
                   const std::vector<TutorialShotResult>& proResults, bool advancedAlreadyCompleted,
                   std::function<void(Result)> onResult, const std::string& headerOverride = {},
                   const std::string& subtitleOverride = {});
    void OnPrimaryClicked();
    void OnSecondaryClicked();

    const std::vector<ShotResultRow*>& ShotRows() const { return _shotRows; }
    const std::vector<ShotResultRow*>& ProShotRows() const { return _proShotRows; }

protected:
    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::vector<ShotResultRow*> BuildRows(engine::Transform* container, const std::vector<TutorialShotResult>& results);
    void BuildAdvancedShotRows(const std::vector<std::string>& names, bool alreadyCompleted);
    ShotResultRow* NewRow(engine::Transform* container);
    void SetupButtons(bool advancedAlreadyCompleted);
    engine::Routine Reveal(std::vector<TutorialShotResult> results, std::vector<TutorialShotResult> proResults);

    std::vector<ShotResultRow*> _shotRows;
    std::vector<ShotResultRow*> _proShotRows;
};

// Makes the popup and its row known to page templates (once).
void RegisterTutorialCompletionComponents();

} // namespace hud
