/*
 * Holds an account's statistics as one flat record of 32-bit counters plus a few texts, which
 * UserDataModel and PublicUserProfile embed as an optional part. The record does no arithmetic and
 * checks no relation between its members. Code that changes one counter must therefore update the
 * related ones itself.
 */
#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

// Balances, progress, skills and counters of one account.
struct UserStats {
    std::string id;
    std::string userId;
    std::int32_t userNameChangeCount = 0;

    // User copies both balances when it is built, so a change here afterwards does not show there.
    std::int32_t coin = 0;
    std::int32_t cash = 0;
    // User treats exactly 0 as a new account. Since 0 is also the default, stats created without
    // an xp value make IsNewUser() true, while an xp of 1 makes it false.
    std::int32_t xp = 0;
    std::int32_t level = 0;

    std::int32_t skillTargetSelection = 0;
    std::int32_t skillPocketSelection = 0;
    std::int32_t skillAiming = 0;
    std::int32_t skillSpin = 0;
    std::int32_t skillPower = 0;
    std::int32_t skillPatternPlay = 0;
    std::int32_t skillSafetyPlay = 0;
    std::int32_t skillBankShot = 0;
    std::int32_t skillKickShot = 0;
    std::int32_t skillComboShot = 0;

    std::int32_t ballPocketedCount = 0;
    std::int32_t blackBallPocketedCount = 0;
    std::int32_t blackBallWrongPocketedCount = 0;
    // Nothing here ties the total to the win, loss and leave counts, so a reader should not derive
    // one from the others without knowing how they are counted.
    std::int32_t matchTotalCount = 0;
    std::int32_t matchWinCount = 0;
    std::int32_t matchLossCount = 0;
    std::int32_t matchLeaveCount = 0;
    std::int32_t matchWithBotCount = 0;
    std::int32_t matchWithBotWinCount = 0;

    // Each table has its own pair of members instead of a list entry, so a sixth table would need
    // two more members, both also named in POOL_JSON_FIELDS.
    std::int32_t table01TotalCount = 0;
    std::int32_t table01WinCount = 0;
    std::int32_t table02TotalCount = 0;
    std::int32_t table02WinCount = 0;
    std::int32_t table03TotalCount = 0;
    std::int32_t table03WinCount = 0;
    std::int32_t table04TotalCount = 0;
    std::int32_t table04WinCount = 0;
    std::int32_t table05TotalCount = 0;
    std::int32_t table05WinCount = 0;

    // Wins and losses are separate running totals, each limited to 2,147,483,647. Widen to 64 bits
    // before adding them.
    std::int32_t coinTotalWin = 0;
    std::int32_t coinTotalLoss = 0;

    std::int32_t coinSpentForEmote = 0;
    std::int32_t coinSpentForSentence = 0;
    std::int32_t coinSpentForCue = 0;
    std::int32_t coinSpentForAvatar = 0;
    std::int32_t coinSpentForFrame = 0;
    std::int32_t cashSpentForEmote = 0;
    std::int32_t cashSpentForSentence = 0;
    std::int32_t cashSpentForCue = 0;
    std::int32_t cashSpentForAvatar = 0;
    std::int32_t cashSpentForFrame = 0;

    std::int32_t reportBanCount = 0;
    std::int32_t reportCountAsReporter = 0;
    std::int32_t reportCountAsReported = 0;

    // Purchase history, read by the offer rules.
    std::int32_t totalPurchases = 0;
    // Text, empty by default, so check for empty before reading it as a date.
    std::string firstPurchaseDate;
    std::int32_t purchaseCountInLast30Days = 0;

    // A new counter must be listed here as well as declared, or it takes no part in the JSON
    // mapping and stays at its default.
    POOL_JSON_FIELDS(id, userId, userNameChangeCount, coin, cash, xp, level, skillTargetSelection,
                     skillPocketSelection, skillAiming, skillSpin, skillPower, skillPatternPlay, skillSafetyPlay,
                     skillBankShot, skillKickShot, skillComboShot, ballPocketedCount, blackBallPocketedCount,
                     blackBallWrongPocketedCount, matchTotalCount, matchWinCount, matchLossCount, matchLeaveCount,
                     matchWithBotCount, matchWithBotWinCount, table01TotalCount, table01WinCount, table02TotalCount,
                     table02WinCount, table03TotalCount, table03WinCount, table04TotalCount, table04WinCount,
                     table05TotalCount, table05WinCount, coinTotalWin, coinTotalLoss, coinSpentForEmote,
                     coinSpentForSentence, coinSpentForCue, coinSpentForAvatar, coinSpentForFrame, cashSpentForEmote,
                     cashSpentForSentence, cashSpentForCue, cashSpentForAvatar, cashSpentForFrame, reportBanCount,
                     reportCountAsReporter, reportCountAsReported, totalPurchases, firstPurchaseDate,
                     purchaseCountInLast30Days)
};

} // namespace Tavrin::Network::Api
