// Tests of the ad units: consent, retries, rewards and what the screen shows.
#include <functional>
#include <map>
#include <set>
#include <thread>

#include <gmock/gmock.h>

#include "ads_fixture.h"

namespace trackpaws::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Velmor::AdManager;

using UnitsTest = AdsFixture;

// Drives the ad units in fixed 0.1 s frames against an ad service whose behaviour is set by short
// setting strings, then checks what was requested, logged, rewarded and left loaded. Most tests
// choose the network's behaviour, load the scene, act on a unit directly or through the manager,
// and run time on, so each wait is a number of frames. The service's load record and the log only
// grow within a runtime, which is why tests take a count or a mark first and compare against it.
long loads_of(AdService& service, const std::string& unit) {
  return std::count_if(service.loads().begin(), service.loads().end(),
                       [&](const AdService::Load& load) { return load.unit_id == unit; });
}

// The parameter is the stored GDPR value; a negative one stands for a key that was never written.
class ConsentTest : public AdsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ConsentTest, EveryRequestOfEveryKindIsNonPersonalisedExactlyWhenGdprIsOne) {
  if (GetParam() >= 0) rt.preferences().set_int(keys::GDPR, GetParam());
  load();
  AdManager::ShowInterstitial(rt);
  AdManager::CheckRewardedAds(rt, [] {});
  const auto& loads = rt.state<AdService>().loads();
  // Collecting the kinds seen keeps the loop from passing on too few requests: the final check
  // fails if some kind made none.
  std::set<AdKind> kinds;
  for (const AdService::Load& load : loads) {
    kinds.insert(load.kind);
    if (GetParam() == 1) {
      // The whole map is compared, so an additional extra fails as well as a missing one.
      EXPECT_EQ(load.request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    } else {
      EXPECT_THAT(load.request.extras, IsEmpty());
    }
  }
  EXPECT_EQ(kinds.size(), kAdKinds.size());
}

// Absent, 0, 1, and a value no writer produces.
INSTANTIATE_TEST_SUITE_P(GdprValues, ConsentTest, ::testing::Values(-1, 0, 1, 2));

// Interstitials and rewarded videos retry alike: six times, ten seconds apart, each failure
// logged with the network's message; then they stay unloaded.
TEST_F(UnitsTest, AFullScreenAdThatNeverLoadsRetriesSixTimesTenSecondsApartThenOnlyLogs) {
  // The two kinds keep their counter in differently named members and log different texts, so each
  // case carries its own accessors and the steps below stay common.
  struct Case {
    const char* network;
    const char* unit;
    std::function<int(Velmor::AdLayerState&)> counter;
    const char* failure;
    long failures_per_load;  // units of the kind, all failing alike
    std::function<bool(Runtime&)> available;
  };
  const Case cases[] = {
      {"interstitial:fill=0,failure=Nothing to show", "i0",
       [](Velmor::AdLayerState& l) { return l.arrayOfInititials[0]->interstitialAdCounter; },
       "HandleFailedToReceiveAd event received with message: Nothing to show (code 3)", 3,
       AdManager::isInterstitialAvailable},
      {"rewarded:fill=0,failure=Nothing to show", "video",
       [](Velmor::AdLayerState& l) { return l.arrayOfRewardedVideo[0]->rewardedAdCounter; },
       "HandleRewardedAdFailedToLoad event received with message: Nothing to show (code 3)", 1,
       AdManager::isRewardedVideoAvailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    // Each case gets its own runtime, so loads, log lines and counters start from zero. The
    // settings go in before the scene loads, because the very first load must already fail.
    Runtime fresh;
    install_game(fresh);
    for (const AdSetting& setting : parse_ad_settings(c.network))
      fresh.state<AdService>().apply(setting, true);
    fresh.scenes().load(
        register_scene_file(fresh, std::string(TRACKPAWS_TEST_DATA) + "/ads/fixtures/ads.json"));
    // Does for this runtime what seconds() does for the fixture's. Rounding matters: a quotient
    // such as s / 0.1 can fall just below a whole number, and truncating it would lose a frame.
    const auto run = [&fresh, this](double s) {
      for (long i = std::lround(s / dt); i > 0; --i)
        fresh.frame(dt);
    };
    run(1.6);  // built at 0.5 s, the first load fails at 1.5 s
    ASSERT_EQ(loads_of(fresh.state<AdService>(), c.unit), 1);
    // This reaches 11.4 s, just short of the retry due at 11.5 s (failure at 1.5 s plus ten); the
    // next 0.2 s step over it.
    run(9.8);
    EXPECT_EQ(loads_of(fresh.state<AdService>(), c.unit), 1);  // not before 10 s
    run(0.2);
    EXPECT_EQ(loads_of(fresh.state<AdService>(), c.unit), 2);
    // A load takes a second to fail and the retry waits ten, so loads start every 11 s: 0.5, 11.5
    // and so on to 66.5 s. The rest of the time shows that no eighth follows.
    run(200.0);
    EXPECT_EQ(loads_of(fresh.state<AdService>(), c.unit), 7);
    // Seven failures leave the counter at 6: the last one is logged but not counted.
    EXPECT_EQ(c.counter(fresh.state<Velmor::AdLayerState>()), 6);
    // Every unit of the kind logs the same text, so three interstitials give 3 * 7 = 21 lines and
    // the single video gives 7.
    EXPECT_EQ(std::count(fresh.log().lines().begin(), fresh.log().lines().end(), c.failure),
              c.failures_per_load * 7);
    EXPECT_FALSE(c.available(fresh));
  }
}

TEST_F(UnitsTest, ALoadAfterThreeFailuresResetsTheCountSoALaterSeriesRetriesSixTimesAgain) {
  network("interstitial:fill=0");
  // Without settling, only one frame has run, so the 24 s below end just after the third failure.
  load(false);
  seconds(24.0);  // failures at 1.5, 12.5 and 23.5 s
  auto& unit = *layer().arrayOfInititials[0];
  EXPECT_EQ(unit.interstitialAdCounter, 3);
  network("interstitial:fill=1");
  // The pending retry goes out at 33.5 s and is answered at 34.5 s, inside these 11 s.
  seconds(11.0);
  ASSERT_TRUE(unit.IsLoaded());
  EXPECT_EQ(unit.interstitialAdCounter, 0);

  network("interstitial:fill=0");
  const long before = loads_of(rt.state<AdService>(), "i0");
  unit.Show();
  seconds(300.0);  // shown, closed, reloaded: that load and its six retries fail
  EXPECT_EQ(unit.interstitialAdCounter, 6);
  EXPECT_GE(loads_of(rt.state<AdService>(), "i0"), before + 7);
}

TEST_F(UnitsTest, AWatchedRewardedVideoRewardsOnceOnTheMainThreadInAFrameThenLoadsAgain) {
  load();
  auto& unit = *layer().arrayOfRewardedVideo[0];
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id event_thread, action_thread;
  int rewards = 0;
  std::uint64_t rewarded_in_frame = 0;
  // The unit's own handler is kept and called from the wrapper; without that call the unit would
  // never learn of the reward.
  auto raised = unit.rewardBasedVideo->on_user_earned_reward;
  unit.rewardBasedVideo->on_user_earned_reward = [&, raised](const Reward& reward) {
    event_thread = std::this_thread::get_id();
    raised(reward);
  };
  const long before = loads_of(rt.state<AdService>(), "video");
  const std::size_t from = mark();
  unit.Show([&] {
    ++rewards;
    action_thread = std::this_thread::get_id();
    rewarded_in_frame = rt.frame_count();
  });
  // Long enough for the video to be watched and the next load requested, but not answered: a
  // loaded line also starts with "HandleRewarded" and would break the exact list below.
  seconds(5.5);
  EXPECT_EQ(rewards, 1);
  // The event arrives on another thread while the action runs on the main one, so the unit has to
  // hand the reward over between them.
  EXPECT_NE(event_thread, main);
  EXPECT_EQ(action_thread, main);
  EXPECT_GT(rewarded_in_frame, 0u);
  std::vector<std::string> unit_lines = logged_since(from);
  std::erase_if(unit_lines, [](const std::string& l) { return !l.starts_with("HandleRewarded"); });
  EXPECT_THAT(unit_lines, ElementsAre("HandleRewardedAdRewarded event received for 10 coins",
                                      "HandleRewardedAdClosed event received"));
  EXPECT_EQ(loads_of(rt.state<AdService>(), "video"), before + 1);
  seconds(2.0);
  EXPECT_TRUE(unit.IsLoaded());
  EXPECT_EQ(rewards, 1);
}

// A video that fails to show takes the path of a failed load: the failure is logged with the
// network's message and a new load follows ten seconds later; the action is never called.
TEST_F(UnitsTest, ARewardedVideoThatFailsToShowLoadsAgainTenSecondsLater) {
  network("rewarded:show-failure=1");
  load();
  auto& unit = *layer().arrayOfRewardedVideo[0];
  ASSERT_TRUE(unit.IsLoaded());
  ASSERT_EQ(unit.rewardedAdCounter, 0);
  const long before = loads_of(rt.state<AdService>(), "video");
  int rewards = 0;
  unit.Show([&] { ++rewards; });
  seconds(0.5);
  EXPECT_EQ(unit.rewardedAdCounter, 1);
  std::vector<std::string> failures = rt.log().lines();
  // Only the prefix is matched, since the network's message follows it.
  std::erase_if(failures, [](const std::string& l) {
    return !l.starts_with("HandleRewardedAdFailedToShow event received with message: ");
  });
  EXPECT_EQ(failures.size(), 1u);
  // Now 9.5 s after the show, so nothing new may be requested yet; one more second passes the ten.
  seconds(9.0);
  EXPECT_EQ(loads_of(rt.state<AdService>(), "video"), before);
  seconds(1.0);
  EXPECT_EQ(loads_of(rt.state<AdService>(), "video"), before + 1);
  seconds(2.0);
  EXPECT_TRUE(unit.IsLoaded());
  // The successful load clears the failure that the show had counted.
  EXPECT_EQ(unit.rewardedAdCounter, 0);
  EXPECT_EQ(rewards, 0);
}

TEST_F(UnitsTest, AVideoClosedEarlyOrNotLoadedNeverCallsItsAction) {
  network("rewarded:user=close-early");
  load();
  auto& unit = *layer().arrayOfRewardedVideo[0];
  int rewards = 0;
  unit.Show([&] { ++rewards; });
  seconds(1.0);
  EXPECT_EQ(count("HandleRewardedAdClosed event received"), 1);
  // Dropping the ad leaves the unit with nothing to show, which sets up the second half: a Show
  // without a loaded video.
  unit.rewardBasedVideo->destroy();
  unit.Show([&] { ++rewards; });
  seconds(20.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(count("HandleRewardedAdRewarded event received for 10 coins"), 0);
}

TEST_F(UnitsTest, AtTheScreenTheVideoRewardsWhenItsCountdownEndsAndNotWhenClosedBefore) {
  network("rewarded:user=player,length=15");
  load();
  int rewards = 0;
  AdManager::ShowRewardBasedVideo(rt, [&] { ++rewards; });
  seconds(14.0);
  EXPECT_TRUE(rt.state<AdService>().close_presentation());  // a second before the end
  // Besides proving that no late reward comes, this wait gives the next video time to load for the
  // second show.
  seconds(20.0);
  EXPECT_EQ(rewards, 0);

  AdManager::ShowRewardBasedVideo(rt, [&] { ++rewards; });
  seconds(16.0);
  EXPECT_EQ(rewards, 1);  // the countdown ended: earned, though the ad is still on screen
  ASSERT_TRUE(rt.state<AdService>().presentation());
  EXPECT_TRUE(rt.state<AdService>().close_presentation());
  seconds(1.0);
  EXPECT_EQ(rewards, 1);
}

TEST_F(UnitsTest, AfterItsClosedEventABannerIsNeitherLoadedNorShownForGood) {
  load();
  AdManager::ShowBanner(rt, Velmor::BannerAdPosition::TOP);
  ASSERT_TRUE(rt.state<AdService>().click(AdKind::Banner));
  seconds(6.0);
  EXPECT_EQ(count("HandleAdOpened event received"), 1);
  EXPECT_EQ(count("HandleAdClosed event received"), 1);
  auto& unit = *layer().arrayOfBanners[0];
  EXPECT_FALSE(unit.IsLoaded());
  EXPECT_FALSE(unit.IsShowing());
  // The mark precedes both calls, so the single expected line also means that hiding logs nothing.
  const std::size_t from = mark();
  AdManager::HideBanner(rt);
  AdManager::ShowBanner(rt, Velmor::BannerAdPosition::TOP);
  EXPECT_THAT(logged_since(from), ElementsAre("Not A single Banner Ad Loaded Yet!"));
}

TEST_F(UnitsTest, ARewardedInterstitialThatFailsToPresentIsEmptiedAndNeverOfferedAgain) {
  network("rewarded-interstitial:show-failure=1");
  load();
  auto& unit = *layer().arrayOfRewardedInterstitial[0];
  ASSERT_TRUE(unit.IsLoaded());
  int rewards = 0;
  unit.Show([&] { ++rewards; });
  rt.frame(dt);
  EXPECT_FALSE(unit.IsLoaded());
  // Well past the ten seconds after which a rewarded video would load again; this kind stays
  // empty.
  seconds(30.0);
  EXPECT_FALSE(unit.IsLoaded());
  EXPECT_FALSE(rt.state<AdService>().presentation());
  EXPECT_EQ(rewards, 0);
}

TEST_F(UnitsTest, ALateAnswerForAReplacedAdDoesNotCountForTheNewOne) {
  load();
  auto& unit = *layer().arrayOfRewardedVideo[0];
  // Serves as a marker: a load that counts resets it to 0, so a 3 that survives shows the old
  // answer was ignored.
  unit.rewardedAdCounter = 3;
  unit.RequestRewardBasedVideo();
  seconds(0.5);
  unit.RequestRewardBasedVideo();  // the first ad is dropped, its load still under way
  const long loaded = count("HandleRewardedAdLoaded event received");
  // Now 1.1 s after the first request, whose answer was due at 1 s, but only 0.6 s after the
  // second. Another 0.5 s brings the second's own answer.
  seconds(0.6);
  EXPECT_EQ(count("HandleRewardedAdLoaded event received"), loaded);
  EXPECT_EQ(unit.rewardedAdCounter, 3);
  EXPECT_FALSE(unit.IsLoaded());
  seconds(0.5);
  EXPECT_EQ(unit.rewardedAdCounter, 0);
  EXPECT_TRUE(unit.IsLoaded());
}

}  // namespace
}  // namespace trackpaws::ads_test
