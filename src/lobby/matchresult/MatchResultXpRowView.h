/*
 * Declares the view of a single result row, with its colours and emphasis settings. Bind shows the
 * final amount and BindAtZero shows 0 while keeping the same entry, ready for SetAnimatedAmount to
 * count up. Both treat a null entry as a request to hide the row.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "lobby/matchresult/MatchXpBreakdown.h"

#include <optional>
#include <string>

namespace engine {
class Text;
}

namespace Morvix::UI::MatchResult {

// One row of the XP breakdown: a mark for objectives, the title and the coloured "+N XP".
class MatchResultXpRowView final : public engine::Cloneable<MatchResultXpRowView> {
public:
    // The trailing space belongs to the prefix, because FormatRow joins prefix and title with
    // nothing between them.
    static inline const std::string CheckmarkPrefix = "✓ ";
    static inline const std::string FailedPrefix = "✗ ";

    engine::Ref<engine::Text> rowText;
    // FormatAmount turns the fractions back into bytes: 76, 175 and 80 become 4C, AF and 50 in the
    // text's colour code.
    engine::Color amountColor{76 / 255.0f, 175 / 255.0f, 80 / 255.0f, 1};
    engine::Color failedAmountColor{211 / 255.0f, 47 / 255.0f, 47 / 255.0f, 1};
    engine::Color taskAmountColor{1, 152 / 255.0f, 0, 1};
    // Affects the mark of objective rows only; their colour still tells success from failure when
    // it is off.
    bool showCheckmark = true;
    float emphasisPunchScale = 0.25f;
    float emphasisDuration = 0.35f;
    int emphasisVibrato = 8;
    float emphasisElasticity = 0.6f;

    MatchResultXpRowView() = default;
    MatchResultXpRowView(const MatchResultXpRowView& other);

    void Bind(const MatchXpEntry* entry);
    void BindAtZero(const MatchXpEntry* entry);
    void Hide();
    void Show();
    void SetAnimatedAmount(int xp);
    void SetAmount(const MatchXpEntry& entry, int xp, const std::string& prefix, engine::Color colour);
    void PlayEmphasis();
    // Sets both outputs in every case; the prefix is cleared first, so only objectives can end up
    // with one.
    void ResolveRowStyle(const MatchXpEntry& entry, std::string& prefix, engine::Color& colour) const;
    const std::optional<MatchXpEntry>& CurrentEntry() const { return _currentEntry; }

    static std::string FormatRow(const MatchXpEntry& entry, int xp, engine::Color colour, const std::string& prefix);
    static std::string FormatAmount(int xp, engine::Color colour);

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    void BindWith(const MatchXpEntry* entry, bool atZero);

    engine::TweenPtr _emphasisTween;
    // Empty until the row is bound and again after Hide; SetAnimatedAmount does nothing while it
    // is empty.
    std::optional<MatchXpEntry> _currentEntry;
    std::string _currentPrefix;
    engine::Color _currentColor;
};

} // namespace Morvix::UI::MatchResult
