/*
 * Renders one breakdown row as a single rich-text string and keeps what is needed to render it
 * again. Binding resolves the prefix and colour once and stores them with the entry; the count-up
 * then calls SetAnimatedAmount, which rebuilds the text from that stored state with a new number.
 * A row therefore has to be bound before it is animated, and Hide ends that state by dropping the
 * entry.
 */
#include "lobby/matchresult/MatchResultXpRowView.h"

#include "base/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace Morvix::UI::MatchResult {

namespace {

// Clamping comes first so that the result always fits two hex digits. For example 0.5 gives 127.5,
// which lround takes to 128, and 1.3 gives 255.
int Channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

// The entry, prefix, colour and tween are not copied: a clone starts unbound and has to be bound
// before its amount can be animated.
MatchResultXpRowView::MatchResultXpRowView(const MatchResultXpRowView& other)
    : Cloneable(other), rowText(other.rowText), amountColor(other.amountColor),
      failedAmountColor(other.failedAmountColor), taskAmountColor(other.taskAmountColor),
      showCheckmark(other.showCheckmark), emphasisPunchScale(other.emphasisPunchScale),
      emphasisDuration(other.emphasisDuration), emphasisVibrato(other.emphasisVibrato),
      emphasisElasticity(other.emphasisElasticity) {}

void MatchResultXpRowView::Bind(const MatchXpEntry* entry) { BindWith(entry, false); }

void MatchResultXpRowView::BindAtZero(const MatchXpEntry* entry) { BindWith(entry, true); }

void MatchResultXpRowView::BindWith(const MatchXpEntry* entry, bool atZero) {
    if (!entry) {
        Hide();
        return;
    }
    Show();
    std::string prefix;
    engine::Color colour;
    ResolveRowStyle(*entry, prefix, colour);
    // Only the displayed number is zeroed. The stored entry keeps its real XP, which is how the
    // animator's Skip can restore the final amount later.
    SetAmount(*entry, atZero ? 0 : entry->xp, prefix, colour);
}

void MatchResultXpRowView::Hide() {
    GetGameObject()->SetActive(false);
    // Show does not bring the entry back. A row hidden this way ignores SetAnimatedAmount and is
    // passed over by Skip until it is bound again.
    _currentEntry.reset();
}

void MatchResultXpRowView::Show() { GetGameObject()->SetActive(true); }

void MatchResultXpRowView::SetAnimatedAmount(int xp) {
    if (!rowText || !_currentEntry) {
        return;
    }
    rowText->SetText(FormatRow(*_currentEntry, xp, _currentColor, _currentPrefix));
}

void MatchResultXpRowView::SetAmount(const MatchXpEntry& entry, int xp, const std::string& prefix,
                                     engine::Color colour) {
    _currentEntry = entry;
    _currentPrefix = prefix;
    _currentColor = colour;
    if (rowText) {
        rowText->SetText(FormatRow(entry, xp, colour, prefix));
    }
}

void MatchResultXpRowView::PlayEmphasis() {
    if (!rowText) {
        return;
    }
    if (_emphasisTween) {
        _emphasisTween->Kill();
    }
    engine::Transform* t = rowText->GetTransform();
    // A punch killed halfway can leave the text scaled, and the next punch would start from that
    // size, so the scale is reset first.
    t->SetLocalScale({1, 1, 1});
    const float s = emphasisPunchScale;
    _emphasisTween = engine::Tweens::PunchScale(t, {s, s, s}, emphasisDuration, emphasisVibrato, emphasisElasticity);
}

void MatchResultXpRowView::ResolveRowStyle(const MatchXpEntry& entry, std::string& prefix,
                                           engine::Color& colour) const {
    prefix.clear();
    switch (entry.kind) {
    case MatchXpEntryKind::Task:
        colour = taskAmountColor;
        return;
    case MatchXpEntryKind::Objective: {
        // Failed means an explicit false; an objective without a value does not count as failed.
        const bool failed = entry.isPassed.has_value() && !*entry.isPassed;
        if (showCheckmark) {
            prefix = failed ? FailedPrefix : CheckmarkPrefix;
        }
        // The success colour needs XP above 0 as well, so a passed objective worth 0 XP gets the
        // check mark but the failed colour.
        colour = !failed && entry.xp > 0 ? amountColor : failedAmountColor;
        return;
    }
    default:
        colour = amountColor;
        return;
    }
}

std::string MatchResultXpRowView::FormatRow(const MatchXpEntry& entry, int xp, engine::Color colour,
                                            const std::string& prefix) {
    return prefix + entry.title + "  " + FormatAmount(xp, colour);
}

std::string MatchResultXpRowView::FormatAmount(int xp, engine::Color colour) {
    // Six hex digits and the terminator take 7 bytes. Alpha is left out, so it has no effect on
    // the amount's colour.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(colour.r), Channel(colour.g), Channel(colour.b));
    return base::Format("<color=#{0}><b>+{1} XP</b></color>", std::string(hex), xp);
}

void MatchResultXpRowView::RemapReferences(const engine::CloneMap& map) { map.Remap(rowText); }

// The tween targets the text's transform, so it must not outlive the row.
void MatchResultXpRowView::OnDestroy() {
    if (_emphasisTween) {
        _emphasisTween->Kill();
    }
}

} // namespace Morvix::UI::MatchResult
