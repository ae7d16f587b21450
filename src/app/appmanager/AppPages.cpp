/*
 * Registers the pages, popups and scene parts of the economy, lobby, hud, match-making and voice
 * areas, then ties those areas together at run time. The ties are of two sorts: addresses of
 * static events, collected into the offer engine's trigger sources, and small lambdas stored in
 * static hooks that lobby, hud and routing code can call without knowing who answers.
 * AppRoot::SetUpProcess calls RegisterAll first and ConnectHooks second, both before the boot
 * scene is opened.
 */
#include "app/appmanager/AppPages.h"

#include "app/routing/PostMatchPrompts.h"
#include "app/splash/OfflineSampleMatch.h"
#include "economy/ads/LocalRewardedVideoPlayer.h"
#include "foundation/contentloader/ContentLoaderController.h"
#include "economy/ads/ShowRewardedAdButton.h"
#include "economy/freecoins/FreeCoinsData.h"
#include "economy/freecoins/FreeCoinsDialog.h"
#include "economy/inventory/InventoryDialog.h"
#include "economy/missions/MissionsDialog.h"
#include "economy/shop/ShopDialog.h"
#include "economy/skyrewards/RewardManager.h"
#include "economy/skyrewards/SkyRewardsDialog.h"
#include "economy/specialoffer/SpecialOfferButton.h"
#include "economy/specialoffer/SpecialOfferDialog.h"
#include "economy/vipoffer/VIPOfferDialog.h"
#include "hud/tutorialcompletion/TutorialCompletionPopup.h"
#include "lobby/achievements/AchievementsDialog.h"
#include "lobby/addmobile/AddMobileToProfileDialog.h"
#include "lobby/gametable/GameTableItem.h"
#include "lobby/gametable/GameTablesDialog.h"
#include "lobby/guestregistration/GuestConversionMatchTracker.h"
#include "lobby/guestregistration/GuestRegistrationPopup.h"
#include "lobby/guestregistration/GuestRegistrationPromptService.h"
#include "lobby/leaderboard/LeaderboardDialog.h"
#include "lobby/mainmenu/LobbyPageButtons.h"
#include "lobby/mainmenu/MainMenuController.h"
#include "lobby/mainmenu/MainMenuScene.h"
#include "lobby/matchmaking/MatchMaking.h"
#include "lobby/matchresult/MatchResultDialog.h"
#include "lobby/profile/ProfileDialog.h"
#include "lobby/publicprofile/PublicProfileDialog.h"
#include "lobby/rating/RatingMatchTracker.h"
#include "lobby/rating/RatingPopup.h"
#include "lobby/rating/RatingPromptService.h"
#include "lobby/report/ReportUserDialog.h"
#include "lobby/settings/SettingsDialog.h"
#include "lobby/signin/LoginDialog.h"
#include "lobby/signin/MobileCodeDialog.h"
#include "hud/match/HUDManager.h"
#include "voice/hud/VoicePTTView.h"
#include "voice/troubleshooter/VoiceTroubleshooterDialog.h"

namespace app {

// Each area's own function does the registering, so a new page also needs its call here. This runs
// before AppRoot places objects from the content catalogue and before a scene loads.
void AppPages::RegisterAll() {
    Zolt::UI::Controller::Example::RegisterContentLoaderComponents();
    economy::RegisterSkyRewardsComponents();
    economy::RegisterInventoryPage();
    economy::RegisterMissionsPage();
    economy::RegisterShopPage();
    economy::RegisterFreeCoinsPage();
    economy::RegisterSpecialOfferPage();
    economy::RegisterSpecialOfferButton();
    economy::RegisterVIPOfferPage();
    economy::RegisterRewardedVideoPlayer();
    economy::RegisterAdComponents();
    hud::RegisterTutorialCompletionComponents();
    lobby::RegisterLoginPage();
    lobby::RegisterAddMobileToProfilePage();
    lobby::RegisterGuestRegistrationPopup();
    lobby::RegisterRatingPages();
    lobby::RegisterMainMenuScene();
    lobby::RegisterGameTablePages();
    lobby::RegisterSettingsPage();
    lobby::RegisterLeaderboardPage();
    lobby::RegisterAchievementsPage();
    lobby::RegisterProfilePage();
    lobby::RegisterPublicProfilePage();
    lobby::RegisterReportUserPage();
    Morvix::UI::MatchMaking::RegisterMatchMakingPage();
    Morvix::UI::MatchResult::RegisterMatchResultPage();
    Morvix::MorvixApp::Network::Voice::RegisterVoiceHudComponents();
    Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter::RegisterVoiceTroubleshooterPage();
}

// Fills seven of the sources and leaves bootstrapComplete to the caller. The caller hands the
// struct to ConnectTriggerSources right afterwards, so a new source has to be set before this
// method returns.
void AppPages::ConnectHooks(Tavrin::OfferEngine::OfferTriggerEngine::TriggerSources& sources) {
    // These are addresses of static members, so they stay valid after the caller's local struct is
    // gone.
    sources.lobbyReady = &lobby::MainMenuController::OnLobbyReady;
    sources.tableEntryFailed = &lobby::GameTableItem::OnTableEntryFailed;
    sources.matchResultShown = &Morvix::UI::MatchResult::MatchResultDialog::OnMatchResultShown;
    sources.shopOpened = &economy::ShopDialog::OnShopOpened;
    sources.shopItemPreviewExited = &economy::ShopDialog::OnItemPreviewExited;
    sources.inventoryItemPreviewExited = &economy::InventoryDialog::OnItemPreviewExited;
    sources.skyRewardsClosed = &economy::RewardManager::OnSkyRewardsClosed;

    // The hooks are assigned, not subscribed: a second call replaces them and does not stack up.
    // Each lambda asks its service at the moment of the call, so the answer follows the player's
    // current state.
    lobby::MainMenuController::IsGuestPromptDue = [] {
        return lobby::GuestRegistrationPromptService::IsEligibleForLobbyPrompt();
    };
    lobby::ShowFreeCoinsUIButton::HasAvailableRewards = [] { return economy::FreeCoinsData::HasAvailableRewards(); };
    // Nothing starts here; the offline match begins when the dialog calls the hook, which passes
    // on what StartAsync returns.
    lobby::MobileCodeDialog::OfflineMatchRoad = [] { return OfflineSampleMatch::StartAsync(); };
    Kavo::Navigation::Intents::PostMatchPrompts::guestRegistrationDue = [] {
        return lobby::GuestRegistrationPromptService::IsEligibleForPostMatchPrompt();
    };
    // The last match's outcome is read when the question is asked, so the tracker must know the
    // result before the post-match prompts are chosen.
    Kavo::Navigation::Intents::PostMatchPrompts::ratingDue = [] {
        return lobby::RatingPromptService::IsEligibleForPrompt(lobby::RatingMatchTracker::LastMatchWasWin());
    };
    hud::HUDManager::SocialActionUsed = [] { lobby::GuestRegistrationPromptService::NotifySocialActionUsed(); };
    // Both trackers are set up here, ahead of the first match; ratingDue above reads the rating
    // tracker's last result.
    lobby::GuestConversionMatchTracker::EnsureCreated();
    lobby::RatingMatchTracker::EnsureCreated();
}

} // namespace app
