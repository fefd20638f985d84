// Ads as a player meets them over a long session: a reward that outlives its panel, banners that
// were tapped, ads allowed again after a start without them, interstitials that fail to show, and
// unit lists that stay bounded however many ads are asked for.

#include <gmock/gmock.h>

#include "ads/ad_manager.h"
#include "ads_fixture.h"
#include "platform/ui/widgets.h"

namespace trackpaws::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Velmor::AdManager;
using Velmor::BannerAdPosition;

using AdFaults = AdsFixture;

// Under the address sanitizer the reward of a panel that is gone was a use after free.
TEST_F(AdFaults, TheTestPanelsRewardArrivesAfterThePanelsSceneIsGone) {
  network("rewarded:length=15");
  load();
  rt.scenes().register_scene("Panel", [](Scene& scene) {
    scene.create_object("Panel").add_component<Velmor::DemoCalling>();
  });
  rt.scenes().register_scene("Elsewhere", [](Scene& scene) { scene.create_object("Empty"); });
  rt.scenes().load("Panel");
  rt.frame(dt);
  auto* panel = rt.scenes().current()->find("Panel")->get_component<Velmor::DemoCalling>();
  panel->ShowRewardBasedVideo();
  rt.frame(dt);
  ASSERT_TRUE(rt.state<AdService>().presentation());
  rt.scenes().load("Elsewhere");
  seconds(20.0);
  EXPECT_EQ(count("Rewarded Complete."), 1);
  EXPECT_EQ(count("HandleRewardedAdRewarded event received for 10 coins"), 1);
}

// A tapped banner's page closes after 5 s: its unit no longer counts, so its view leaves the
// screen with it and the next refresh brings the other banner, alone.
TEST_F(AdFaults, ATappedBannerLeavesTheScreenWhenItsPageClosesSoOneBannerShowsAtATime) {
  load(true, "two_banners.json");
  AdManager::ShowBanner(rt, BannerAdPosition::TOP);
  ASSERT_EQ(rt.state<AdService>().visible_banners().size(), 1u);
  ASSERT_TRUE(rt.state<AdService>().click(AdKind::Banner));
  seconds(5.5);
  EXPECT_EQ(count("HandleAdClosed event received"), 1);
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
  const std::size_t from = mark();
  seconds(5.0);  // the refresh
  EXPECT_THAT(logged_since(from), ElementsAre("Showing Banner Ad at 1", "Refreshing Banner Ad"));
  ASSERT_EQ(rt.state<AdService>().visible_banners().size(), 1u);
  EXPECT_EQ(rt.state<AdService>().visible_banners()[0]->unit_id(), "b1");
  AdManager::HideBanner(rt);
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
}

// Started with ads removed, the network was never initialised; switching them back on in the
// settings starts it, and the shop's video pays.
TEST_F(AdFaults, AdsAllowedAgainAfterAStartWithoutThemInitialiseAndTheVideoPays) {
  rt.preferences().set_int(keys::RemoveAds, 1);
  load();
  EXPECT_EQ(count("Initialization Complete "), 0);
  UiToggle& toggle =
      *rt.scenes().current()->object_at("/Shop/RemoveAds")->get_component<UiToggle>();
  ASSERT_TRUE(toggle.click());
  seconds(3.0);
  EXPECT_EQ(count("Initialization Complete "), 1);
  EXPECT_EQ(layer().arrayOfRewardedVideo.size(), 1u);
  int rewards = 0;
  AdManager::CheckRewardedAds(rt, [&] { ++rewards; });
  EXPECT_EQ(count("Showing Rewarded Ad of 0"), 1);
  seconds(20.0);
  EXPECT_EQ(rewards, 1);
  ASSERT_TRUE(toggle.click());
  ASSERT_TRUE(toggle.click());
  seconds(2.0);
  EXPECT_EQ(count("Initialization Complete "), 1) << "the network is initialised once";
}

TEST_F(AdFaults, AnInterstitialThatFailsToShowLoadsAgainAndIsShownNextTime) {
  network("interstitial:show-failure=1");
  load();
  AdManager::ShowInterstitial(rt);
  seconds(0.5);
  const auto& lines = rt.log().lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& line) {
                      return line.starts_with("HandleAdFailedToShow event received with message: ");
                    }),
      1);
  seconds(2.0);
  EXPECT_TRUE(layer().arrayOfInititials[0]->IsLoaded());
  network("interstitial:show-failure=0");
  const std::size_t from = mark();
  AdManager::ShowInterstitial(rt);
  EXPECT_THAT(logged_since(from), ::testing::Contains("Showing interstial Ad of 0"));
}

// Every show asked for fresh units; a long session's lists now stop at two units an identifier,
// and what they hold still shows.
TEST_F(AdFaults, TheUnitListsStayBoundedOverManyShowsAndRequests) {
  network("interstitial:length=2,close-button=1");
  network("rewarded:length=2");
  load();
  for (int i = 0; i < 12; ++i) {
    AdManager::ShowInterstitial(rt);
    seconds(4.0);
    AdManager::CheckRewardedAds(rt, [] {});
    seconds(4.0);
  }
  EXPECT_EQ(layer().arrayOfInititials.size(), 6u);  // three identifiers
  EXPECT_EQ(layer().arrayOfRewardedVideo.size(), 2u);
  EXPECT_EQ(layer().arrayOfRewardedInterstitial.size(), 1u) << "never needed: a video was loaded";
  EXPECT_EQ(count("Showing interstial Ad of 0") + count("Showing interstial Ad of 1") +
                count("Showing interstial Ad of 2") + count("Showing interstial Ad of 3") +
                count("Showing interstial Ad of 4") + count("Showing interstial Ad of 5"),
            12);
}

// With nothing to fill them, the rewarded flow's requests stop adding units at the bound and
// ask the units that gave up to load again, so a later fill reaches the player.
TEST_F(AdFaults, RewardedRequestsWithNothingLoadedReloadSpentUnitsOnceTheListIsFull) {
  network("rewarded:fill=0");
  network("rewarded-interstitial:fill=0");
  load();
  for (int i = 0; i < 10; ++i) {
    AdManager::CheckRewardedAds(rt, [] {});
    seconds(80.0);  // past every retry
  }
  EXPECT_EQ(layer().arrayOfRewardedVideo.size(), 2u);
  EXPECT_EQ(layer().arrayOfRewardedInterstitial.size(), 2u);
  network("rewarded:fill=1");
  network("rewarded-interstitial:fill=1");
  AdManager::CheckRewardedAds(rt, [] {});
  seconds(2.0);
  EXPECT_TRUE(layer().arrayOfRewardedVideo[0]->IsLoaded());
  EXPECT_TRUE(layer().arrayOfRewardedInterstitial[1]->IsLoaded());
}

}  // namespace
}  // namespace trackpaws::ads_test
