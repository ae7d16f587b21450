/*
 * Turns breakdown entries into tween sequences that reveal the rows one after another. Play and
 * PlayTaskSection both use Build, and the task sequence is held paused while the main one is
 * active, then released by its completion callback. Rows must already be bound to their entries,
 * because a count-up only changes the number of a row that has a current entry. The callbacks hold
 * engine::Ref handles and test them first, since a row or the animator may be gone by the time
 * they run. Stop and Skip both kill the tweens, but only Skip writes the final amounts.
 */
#include "lobby/matchresult/MatchResultXpAnimator.h"

#include "engine/audio/AudioSourceComponent.h"
#include "lobby/matchresult/MatchResultXpRowView.h"

#include <cmath>

namespace Morvix::UI::MatchResult {

// Copies the settings and the audio reference only. Sequences, rows and the breakdown start empty,
// so a clone never drives or kills the tweens of its source.
MatchResultXpAnimator::MatchResultXpAnimator(const MatchResultXpAnimator& other)
    : Cloneable(other), timings(other.timings), countUpEase(other.countUpEase),
      totalRevealAudioSource(other.totalRevealAudioSource) {}

engine::TweenPtr MatchResultXpAnimator::CreateCountUp(MatchResultXpRowView* row, int finalValue) {
    // The getter and setter run long after this call returns, so the running value lives in shared
    // storage that both lambdas own.
    auto value = std::make_shared<float>(0.0f);
    engine::Ref<MatchResultXpRowView> target(row);
    return engine::Tweens::To([value] { return *value; },
                              [value, target](const float& v) {
                                  *value = v;
                                  if (target) {
                                      // Halves go to the even neighbour.
                                      target->SetAnimatedAmount(static_cast<int>(std::nearbyint(v)));
                                  }
                              },
                              static_cast<float>(finalValue), timings.countUpDuration)
        ->SetEase(countUpEase);
}

// With the default timings, one plain row and a total, both above 0 XP, take 0.15 + 0.5 + 0.12 +
// 0.25 + 0.5 + 0.35 = 1.87 in all.
engine::SequencePtr MatchResultXpAnimator::Build(const std::vector<MatchXpEntry>& entries,
                                                 const std::vector<MatchResultXpRowView*>& rows) {
    auto seq = engine::Tweens::MakeSequence();
    seq->AppendInterval(timings.startDelay);
    // Entries and rows pair up by index and the shorter list sets the limit. With 4 entries and 3
    // rows the total has no row, so hasTotal is false and all three rows play as plain ones.
    const size_t count = std::min(entries.size(), rows.size());
    const bool hasTotal = count > 0 && entries[count - 1].kind == MatchXpEntryKind::Total;
    const size_t plain = hasTotal ? count - 1 : count;
    for (size_t i = 0; i < plain; ++i) {
        engine::Ref<MatchResultXpRowView> row(rows[i]);
        seq->AppendCallback([row] {
            if (row) {
                row->Show();
            }
        });
        // A row worth 0 XP just appears, without spending a count-up's duration on a number that
        // does not change.
        if (entries[i].xp > 0) {
            seq->Append(CreateCountUp(rows[i], entries[i].xp));
        }
        // The gap separates a row from what follows it: two plain rows get one gap on their own,
        // and two when a total comes after them.
        if (hasTotal || i + 1 < plain) {
            seq->AppendInterval(timings.delayBetweenRows);
        }
    }
    if (hasTotal) {
        engine::Ref<MatchResultXpRowView> row(rows[count - 1]);
        seq->AppendCallback([row] {
            if (row) {
                row->Show();
            }
        });
        // The total row is already visible during this pause; only its counting waits.
        seq->AppendInterval(timings.totalDelay);
        if (entries[count - 1].xp > 0) {
            seq->Append(CreateCountUp(rows[count - 1], entries[count - 1].xp));
        }
        engine::Ref<engine::AudioSourceComponent> sound = totalRevealAudioSource;
        seq->AppendCallback([row, sound] {
            if (row) {
                row->PlayEmphasis();
            }
            if (sound) {
                sound->Source().Play();
            }
        });
        // Keeps the sequence running during the emphasis, so completion, and with it the task
        // section, comes after it.
        seq->AppendInterval(timings.totalEmphasisDuration);
    }
    return seq;
}

void MatchResultXpAnimator::Play(const MatchXpBreakdown* breakdown, const std::vector<MatchResultXpRowView*>& rows) {
    // This kills the task sequence as well, so PlayTaskSection has to be called after Play.
    Stop();
    _rows.assign(rows.begin(), rows.end());
    _breakdown = breakdown ? std::optional<MatchXpBreakdown>(*breakdown) : std::nullopt;
    _finished = false;
    // With nothing to animate the section counts as finished at once, and a task section started
    // next does not wait.
    if (!breakdown || rows.empty()) {
        _finished = true;
        return;
    }
    _sequence = Build(breakdown->entries, rows);
    engine::Ref<MatchResultXpAnimator> self(this);
    _sequence->OnComplete([self] {
        if (self) {
            self->_finished = true;
        }
    });
}

void MatchResultXpAnimator::PlayTaskSection(const MatchXpBreakdown* breakdown,
                                            const std::vector<MatchResultXpRowView*>& rows) {
    _taskRows.assign(rows.begin(), rows.end());
    if (!breakdown || rows.empty()) {
        return;
    }
    _taskSequence = Build(breakdown->taskEntries, rows);
    if (!_finished && _sequence && _sequence->IsActive()) {
        // The task rows wait for the main section.
        _taskSequence->Pause();
        engine::Ref<MatchResultXpAnimator> self(this);
        // Sets _finished here too, so the flag is right whether this handler replaces the one from
        // Play or runs beside it.
        _sequence->OnComplete([self] {
            if (self) {
                self->_finished = true;
                if (self->_taskSequence) {
                    self->_taskSequence->Play();
                }
            }
        });
    }
}

void MatchResultXpAnimator::Skip() {
    if (!_breakdown) {
        return;
    }
    // The tweens go first, so none can write an intermediate amount over the final one.
    Kill();
    auto bindAll = [](std::vector<engine::Ref<MatchResultXpRowView>>& rows) {
        for (auto& row : rows) {
            if (row && row->CurrentEntry()) {
                // Bind stores the entry it is given into the row's own current entry, so it gets a
                // copy and not a pointer into what it overwrites.
                const MatchXpEntry entry = *row->CurrentEntry();
                row->Bind(&entry);
            }
        }
    };
    bindAll(_rows);
    bindAll(_taskRows);
    _finished = true;
}

void MatchResultXpAnimator::Kill() {
    if (_sequence) {
        _sequence->Kill();
        _sequence.reset();
    }
    if (_taskSequence) {
        _taskSequence->Kill();
        _taskSequence.reset();
    }
}

void MatchResultXpAnimator::Stop() {
    Kill();
    _finished = false;
}

void MatchResultXpAnimator::RemapReferences(const engine::CloneMap& map) { map.Remap(totalRevealAudioSource); }

void MatchResultXpAnimator::OnDisable() { Stop(); }

void MatchResultXpAnimator::OnDestroy() { Kill(); }

} // namespace Morvix::UI::MatchResult
