/*
 * Declares the component that animates the result rows, with its timing settings. Play starts the
 * main section, PlayTaskSection queues the task section behind it, and Skip ends both with the
 * final amounts shown. IsFinished follows the main section only, so it can be true while the task
 * rows are still counting.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "lobby/matchresult/MatchXpBreakdown.h"

#include <optional>
#include <vector>

namespace engine {
class AudioSourceComponent;
}

namespace Morvix::UI::MatchResult {

class MatchResultXpRowView;

struct MatchXpAnimationTimings {
    float startDelay = 0.15f;
    // The same for every amount, so a larger number counts faster: 100 XP runs at twice the speed
    // of 50 XP.
    float countUpDuration = 0.5f;
    float delayBetweenRows = 0.12f;
    // Wait between showing the total row and counting it up; it comes on top of delayBetweenRows
    // when plain rows precede the total.
    float totalDelay = 0.25f;
    // Time reserved in the sequence for the emphasis. The row view has its own emphasisDuration,
    // so the two need to be kept in step.
    float totalEmphasisDuration = 0.35f;
};

// Reveals the breakdown row by row, counting each amount up from 0 and emphasising the total; the task section
// follows once the main one has finished.
class MatchResultXpAnimator final : public engine::Cloneable<MatchResultXpAnimator> {
public:
    MatchXpAnimationTimings timings;
    engine::Ease countUpEase = engine::Ease::OutCubic;
    engine::Ref<engine::AudioSourceComponent> totalRevealAudioSource;

    MatchResultXpAnimator() = default;
    MatchResultXpAnimator(const MatchResultXpAnimator& other);

    void Play(const MatchXpBreakdown* breakdown, const std::vector<MatchResultXpRowView*>& rows);
    void PlayTaskSection(const MatchXpBreakdown* breakdown, const std::vector<MatchResultXpRowView*>& rows);
    void Skip();
    void Stop();
    engine::TweenPtr CreateCountUp(MatchResultXpRowView* row, int finalValue);
    bool IsFinished() const { return _finished; }

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::SequencePtr Build(const std::vector<MatchXpEntry>& entries, const std::vector<MatchResultXpRowView*>& rows);
    void Kill();

    engine::SequencePtr _sequence;
    std::vector<engine::Ref<MatchResultXpRowView>> _rows;
    // A copy, so it does not depend on the caller's object. Skip only checks that it is set, and
    // does nothing if Play never received a breakdown.
    std::optional<MatchXpBreakdown> _breakdown;
    bool _finished = false;
    engine::SequencePtr _taskSequence;
    std::vector<engine::Ref<MatchResultXpRowView>> _taskRows;
};

} // namespace Morvix::UI::MatchResult
