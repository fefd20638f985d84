// Tests of the ad manager and the ad calls the game makes.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "ads/ad_manager.h"
#include "ads_fixture.h"
#include "platform/ui/widgets.h"

namespace trackpaws::ads_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Velmor::AdManager;

using ManagerTest = AdsFixture;

// The log is marked before the units are built, so the whole setup sequence falls after the mark
// and its order can be compared exactly.
TEST_F(ManagerTest, InitialisationBuildsOneUnitPerIdentifierOnTheMainThreadAndSaysSo) {
  load(false);
  const std::size_t from = mark();
  seconds(2.0);
  // The manager's own lines up to its last step, in the order of its steps; the units' event
  // lines and the first refresh come between.
  std::vector<std::string> manager_lines = logged_since(from);
  // Event lines start with "Handle" and arrive as loads finish, and the refresh logs on its own
  // timer. Dropping both leaves the setup steps, whose order is fixed.
  std::erase_if(manager_lines, [](const std::string& l) {
    return l.starts_with("Handle") || l == "Refreshing Banner Ad" ||
           l == "Not A single Banner Ad Loaded Yet!";
  });
  EXPECT_THAT(
      manager_lines,
      ElementsAre("Setting Up Banner Ad at 0", "Setting Up Medium Banner Ad at 0",
                  "Requesting Interstitial Ad of index 0", "Requesting Interstitial Ad of index 1",
                  "Requesting Interstitial Ad of index 2", "Requesting Rewarded Ad of index 0",
                  "Initialization Complete "));
  // The counts follow the configured identifiers: three interstitials, and one of every other
  // kind.
  EXPECT_EQ(layer().arrayOfBanners.size(), 1u);
  EXPECT_EQ(layer().arrayOfMediumBanners.size(), 1u);
  EXPECT_EQ(layer().arrayOfInititials.size(), 3u);
  EXPECT_EQ(layer().arrayOfRewardedVideo.size(), 1u);
  // Building a rewarded interstitial logs no request line, so this size is the evidence that the
  // unit exists.
  EXPECT_EQ(layer().arrayOfRewardedInterstitial.size(), 1u);
  EXPECT_TRUE(AdManager::isInterstitialAvailable(rt));
}

// What each show and availability query logs and answers, with every unit loaded, with the
// first interstitial used up, and before anything has loaded.
struct Said {
  // Used as the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  enum class State { NothingLoaded, AllLoaded, FirstInterstitialGone } state;
  std::function<bool(Runtime&)> call;  // the answer; shows answer false
  // Compared whole and in order; an empty list means the call must log nothing.
  std::vector<std::string> lines;
  bool answer;
};

// Joins the ad fixture to the table, so every row runs in a fixture object of its own.
class ManagerSays : public AdsFixture, public ::testing::WithParamInterface<Said> {};

// The state is prepared first and the log marked after it, so loading and destroying add nothing
// to the lines compared. NothingLoaded makes its call straight after load(false), before any unit
// is ready. In the third state the unit at index 0 stays in the list but has lost its ad, so a
// search has to pass over it and answer from index 1.
TEST_P(ManagerSays, TheLinesAndTheAnswerOfEachCall) {
  const Said& said = GetParam();
  load(said.state != Said::State::NothingLoaded);
  if (said.state == Said::State::FirstInterstitialGone)
    layer().arrayOfInititials[0]->interstitial->destroy();
  const std::size_t from = mark();
  EXPECT_EQ(said.call(rt), said.answer);
  EXPECT_EQ(logged_since(from), said.lines);
}

// Adapts an operation without a result to the table's bool signature. The parameter is a plain
// function pointer, so a lambda passed here must not capture anything.
bool show(void (*operation)(Runtime&), Runtime& rt) {
  operation(rt);
  return false;
}

using State = Said::State;
// Rows pair a state with a call, its exact lines and its answer. Hides with nothing on screen are
// silent, and so are queries that answer false. The rewarded interstitial's query is silent even
// when it answers true, unlike the other two.
INSTANTIATE_TEST_SUITE_P(
    Calls, ManagerSays,
    ::testing::Values(Said{"ShowBannerNothingLoaded",
                           State::NothingLoaded,
                           [](Runtime& rt) { return show(AdManager::ShowSmartBanner, rt); },
                           {"Not A single Banner Ad Loaded Yet!"},
                           false},
                      Said{"ShowMediumBannerNothingLoaded",
                           State::NothingLoaded,
                           [](Runtime& rt) {
                             // The captureless lambda converts to the function pointer that show
                             // takes, and passes on the runtime alone.
                             return show([](Runtime& r) { AdManager::ShowMediumBanner(r); }, rt);
                           },
                           {"Not A single Medium Banner Ad Loaded Yet!"},
                           false},
                      Said{"ShowInterstitialNothingLoaded",
                           State::NothingLoaded,
                           [](Runtime& rt) { return show(AdManager::ShowInterstitial, rt); },
                           {"Not A single Interstitial Ad Loaded Yet!"},
                           false},
                      Said{"ShowRewardBasedVideoNothingLoaded",
                           State::NothingLoaded,
                           [](Runtime& rt) {
                             // The reward callback is a second argument, so this call does not fit
                             // show and returns the table's false itself.
                             AdManager::ShowRewardBasedVideo(rt, [] {});
                             return false;
                           },
                           {"Not A single rewarded video Ad Loaded Yet!"},
                           false},
                      Said{"ShowRewardedInterstitialNothingLoaded",
                           State::NothingLoaded,
                           [](Runtime& rt) {
                             // The expected text is the same one the plain interstitial logs, so
                             // the line alone does not tell the two kinds apart.
                             AdManager::ShowRewardedInterstitial(rt, [] {});
                             return false;
                           },
                           {"Not A single Interstitial Ad Loaded Yet!"},
                           false},
                      Said{"HideBannerNothingShown",
                           State::AllLoaded,
                           [](Runtime& rt) { return show(AdManager::HideBanner, rt); },
                           {},
                           false},
                      Said{"HideMediumBannerNothingShown",
                           State::AllLoaded,
                           [](Runtime& rt) { return show(AdManager::HideMediumBanner, rt); },
                           {},
                           false},
                      Said{"InterstitialAvailableNothingLoaded",
                           State::NothingLoaded,
                           AdManager::isInterstitialAvailable,
                           {},
                           false},
                      Said{"RewardedVideoAvailableNothingLoaded",
                           State::NothingLoaded,
                           AdManager::isRewardedVideoAvailable,
                           {},
                           false},
                      Said{"RewardedInterstitialAvailableNothingLoaded",
                           State::NothingLoaded,
                           AdManager::isRewardedInterstitialAvailable,
                           {},
                           false},
                      Said{"InterstitialAvailable",
                           State::AllLoaded,
                           AdManager::isInterstitialAvailable,
                           {" Loaded Status of interstial Ad at 0 is True"},
                           true},
                      Said{"InterstitialAvailableFirstGone",
                           State::FirstInterstitialGone,
                           AdManager::isInterstitialAvailable,
                           {" Loaded Status of interstial Ad at 1 is True"},
                           true},
                      Said{"RewardedVideoAvailable",
                           State::AllLoaded,
                           AdManager::isRewardedVideoAvailable,
                           {" Loaded Status of Rewarded Ad at 0 is True"},
                           true},
                      Said{"RewardedInterstitialAvailable",
                           State::AllLoaded,
                           AdManager::isRewardedInterstitialAvailable,
                           {},
                           true},
                      Said{"ShowBanner",
                           State::AllLoaded,
                           [](Runtime& rt) { return show(AdManager::ShowSmartBanner, rt); },
                           {"Showing Banner Ad at 0"},
                           false},
                      Said{"ShowMediumBanner",
                           State::AllLoaded,
                           [](Runtime& rt) {
                             return show([](Runtime& r) { AdManager::ShowMediumBanner(r); }, rt);
                           },
                           {"Showing Medium Banner Ad at 0"},
                           false}),
    [](const ::testing::TestParamInfo<Said>& info) { return std::string(info.param.name); });

// Each hide takes down its own kind only, and says which unit.
TEST_F(ManagerTest, EachHideTakesDownItsOwnBannerOnly) {
  // Both banners go up first, so that a hide taking down the wrong one, or both, would be seen.
  load();
  AdManager::ShowMediumBanner(rt);
  AdManager::ShowSmartBanner(rt);
  ASSERT_EQ(rt.state<AdService>().visible_banners().size(), 2u);
  std::size_t from = mark();
  AdManager::HideMediumBanner(rt);
  EXPECT_THAT(logged_since(from), ElementsAre("Hiding Medium Banner Ad at 0"));
  ASSERT_EQ(rt.state<AdService>().visible_banners().size(), 1u);
  // The two views are told apart by place: the smart banner sits at the top, so finding Top here
  // means the medium one left.
  EXPECT_EQ(rt.state<AdService>().visible_banners()[0]->position(), AdPosition::Top);
  // The service's list of views and the units' own flags are both checked, since they could
  // disagree after a hide.
  EXPECT_FALSE(layer().arrayOfMediumBanners[0]->IsMediumBannerShowing());
  EXPECT_TRUE(layer().arrayOfBanners[0]->IsShowing());
  from = mark();
  AdManager::HideBanner(rt);
  EXPECT_THAT(logged_since(from), ElementsAre("Hiding Banner Ad at 0"));
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
  EXPECT_FALSE(layer().arrayOfBanners[0]->IsShowing());
}

// Each rewarded show adds one fresh unit per identifier of its kind behind the one it shows.
TEST_F(ManagerTest, EachRewardedShowAppendsOneUnitPerIdentifierOfItsKind) {
  load();
  std::size_t from = mark();
  AdManager::ShowRewardBasedVideo(rt, [] {});
  // The fresh unit is requested before the loaded one is shown. It is appended at index 1, so the
  // unit shown is still index 0.
  EXPECT_THAT(logged_since(from),
              ElementsAre("Requesting Rewarded Ad of index 0", "Showing Rewarded Ad of 0"));
  ASSERT_EQ(layer().arrayOfRewardedVideo.size(), 2u);
  EXPECT_EQ(layer().arrayOfRewardedVideo[1]->advertisementID, "video");
  // The other kind's list must not grow: a video show leaves it at one unit.
  EXPECT_EQ(layer().arrayOfRewardedInterstitial.size(), 1u);

  from = mark();
  AdManager::ShowRewardedInterstitial(rt, [] {});
  // This show logs neither a request nor a showing line, so the list's growth to two is what
  // proves that it ran.
  EXPECT_THAT(logged_since(from), IsEmpty());
  ASSERT_EQ(layer().arrayOfRewardedInterstitial.size(), 2u);
  EXPECT_EQ(layer().arrayOfRewardedInterstitial[1]->advertisementID, "ri");
  EXPECT_EQ(layer().arrayOfRewardedVideo.size(), 2u);
}

// No scene is loaded here, so no manager exists. The three shows still log their "nothing loaded"
// lines, in the order of the calls, while the hides and the rewarded request log nothing.
TEST_F(ManagerTest, BeforeAnyManagerEveryCallReturnsAtOnceShowsNothingAndDropsTheReward) {
  int rewards = 0;
  AdManager::ShowInterstitial(rt);
  AdManager::ShowMediumBanner(rt);
  AdManager::HideMediumBanner(rt);
  AdManager::ShowSmartBanner(rt);
  AdManager::HideBanner(rt);
  AdManager::CheckRewardedAds(rt, [&] { ++rewards; });
  EXPECT_THAT(rt.log().lines(), ElementsAre("Not A single Interstitial Ad Loaded Yet!",
                                            "Not A single Medium Banner Ad Loaded Yet!",
                                            "Not A single Banner Ad Loaded Yet!"));
  // Calls are recorded even without a manager, the silent ones included: three shows, two hides
  // and one rewarded request make six.
  ASSERT_EQ(AdManager::calls(rt).size(), 6u);
  EXPECT_EQ(AdManager::calls(rt).back().operation, "CheckRewardedAds");
  // Half a minute of frames gives a reward that had been queued instead of dropped the time to
  // arrive.
  seconds(30.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
  EXPECT_FALSE(rt.state<AdService>().presentation());
}

// With the ads at 0 and 2 destroyed, index 1 is the one left to show. The three requests are
// logged before the show, and their units go behind the existing ones.
TEST_F(ManagerTest, TheFirstLoadedInterstitialIsShownAndOneNewUnitPerIdentifierAppended) {
  load();
  // A reference to the list itself, so the units appended by the show are visible through it.
  auto& units = layer().arrayOfInititials;
  units[0]->interstitial->destroy();
  units[2]->interstitial->destroy();
  const std::size_t from = mark();
  AdManager::ShowInterstitial(rt);
  EXPECT_THAT(
      logged_since(from),
      ElementsAre("Requesting Interstitial Ad of index 0", "Requesting Interstitial Ad of index 1",
                  "Requesting Interstitial Ad of index 2", "Showing interstial Ad of 1"));
  ASSERT_EQ(units.size(), 6u);
  // New units keep the identifiers' order: i0 lands at 3 and i2 at 5.
  EXPECT_EQ(units[3]->advertisementID, "i0");
  EXPECT_EQ(units[5]->advertisementID, "i2");
  // The presentation is checked after a frame has run, not straight after the call.
  rt.frame(dt);
  ASSERT_TRUE(rt.state<AdService>().presentation());
  EXPECT_EQ(rt.state<AdService>().presentation()->kind, AdKind::Interstitial);
  // Showing uses the ad up, so the unit no longer counts as loaded.
  EXPECT_FALSE(units[1]->IsLoaded());
}

// BOTTOM is asked for on purpose: the view keeps the position it was built with, so the argument
// must make no difference.
TEST_F(ManagerTest, ABannerIsShownAtTheTopWhereItWasBuiltWhateverThePositionAsked) {
  load();
  AdManager::ShowBanner(rt, Velmor::BannerAdPosition::BOTTOM);
  const auto shown = rt.state<AdService>().visible_banners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->position(), AdPosition::Top);
  EXPECT_TRUE(layer().arrayOfBanners[0]->IsShowing());
}

TEST_F(ManagerTest, AFreshBannerStaysHiddenUntilTheManagerShowsIt) {
  // Built at 0.5 s; looked at before the first refresh at 1 s can hide anything.
  load(false);
  // The first look comes 0.1 s after the units are built, when they exist but no refresh has run.
  seconds(0.6);
  ASSERT_EQ(layer().arrayOfBanners.size(), 1u);
  ASSERT_EQ(layer().arrayOfMediumBanners.size(), 1u);
  EXPECT_FALSE(layer().arrayOfBanners[0]->IsShowing());
  EXPECT_FALSE(layer().arrayOfMediumBanners[0]->IsMediumBannerShowing());
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
  // This brings the total to 2.0 s, past the first refresh and the loads. The banners are now
  // ready, and must still be hidden because nothing asked for them.
  seconds(1.4);
  EXPECT_TRUE(layer().arrayOfBanners[0]->IsLoaded());
  EXPECT_TRUE(layer().arrayOfMediumBanners[0]->IsMediumBannerLoaded());
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
  EXPECT_FALSE(layer().arrayOfBanners[0]->IsShowing());
}

// Marking the log between the two shows leaves just the second one's lines: it hides index 0 and
// then shows it again, so the service ends with a single view.
TEST_F(ManagerTest, ShowingTheMediumBannerAgainHidesItFirstSoOnlyOneIsOnScreen) {
  load();
  AdManager::ShowMediumBanner(rt);
  const std::size_t from = mark();
  AdManager::ShowMediumBanner(rt);
  EXPECT_THAT(logged_since(from),
              ElementsAre("Hiding Medium Banner Ad at 0", "Showing Medium Banner Ad at 0"));
  const auto shown = rt.state<AdService>().visible_banners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->position(), AdPosition::BottomLeft);
  EXPECT_EQ(shown[0]->size().width, 300);
}

// Destroying the video's ad leaves the rewarded interstitial as the one loaded choice, so the flow
// has to fall back to it.
TEST_F(ManagerTest, TheRewardedFlowFallsBackToTheRewardedInterstitialThenAsksForMore) {
  load();
  layer().arrayOfRewardedVideo[0]->rewardBasedVideo->destroy();
  int rewards = 0;
  AdManager::CheckRewardedAds(rt, [&] { ++rewards; });
  rt.frame(dt);
  ASSERT_TRUE(rt.state<AdService>().presentation());
  EXPECT_EQ(rt.state<AdService>().presentation()->kind, AdKind::RewardedInterstitial);
  // Time enough for the ad to run and its reward to be delivered, so the count reaches 1 before
  // the second request.
  seconds(6.0);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(layer().arrayOfRewardedInterstitial[0]->IsLoaded());  // used up for good

  // Neither kind loaded now: the request is dropped and more ads are asked for: a new video
  // unit, and, the rewarded interstitials being at their bound of two, new loads of the spent.
  const std::size_t videos = layer().arrayOfRewardedVideo.size();
  // The first show appended one unit behind the one it used, which puts the list at two.
  const std::size_t interstitials = layer().arrayOfRewardedInterstitial.size();
  ASSERT_EQ(interstitials, 2u);
  // Clearing the ads while keeping the units makes both read as not loaded with the list still
  // full. Without this, the unit appended earlier could be loaded by now and the second request
  // would show it.
  for (auto& unit : layer().arrayOfRewardedInterstitial)
    unit->rewardBasedInterstitial.reset();
  AdManager::CheckRewardedAds(rt, [&] { ++rewards; });
  EXPECT_EQ(layer().arrayOfRewardedVideo.size(), videos + 1);
  EXPECT_EQ(layer().arrayOfRewardedInterstitial.size(), interstitials);
  // The wait lets the new loads finish. Unit 0, used up earlier, is loaded again, yet nothing is
  // presented and the reward count stays at 1: a dropped request is not revived when an ad
  // arrives.
  seconds(10.0);
  EXPECT_TRUE(layer().arrayOfRewardedInterstitial[0]->IsLoaded());
  EXPECT_FALSE(rt.state<AdService>().presentation());
  EXPECT_EQ(rewards, 1);
}

// The preference is set after loading, so units exist and are loaded. What stops the calls is
// therefore the switch and not a lack of ads.
TEST_F(ManagerTest, WithAdsRemovedEveryShowHideAndQueryReturnsAtOnceWhileTheRefreshLogs) {
  load();
  rt.preferences().set_int(keys::RemoveAds, 1);
  const std::size_t from = mark();
  int rewards = 0;
  AdManager::ShowBanner(rt, Velmor::BannerAdPosition::TOP);
  AdManager::HideBanner(rt);
  AdManager::ShowMediumBanner(rt);
  AdManager::HideMediumBanner(rt);
  AdManager::ShowInterstitial(rt);
  AdManager::ShowRewardBasedVideo(rt, [&] { ++rewards; });
  AdManager::ShowRewardedInterstitial(rt, [&] { ++rewards; });
  EXPECT_FALSE(AdManager::isInterstitialAvailable(rt));
  EXPECT_FALSE(AdManager::isRewardedVideoAvailable(rt));
  EXPECT_FALSE(AdManager::isRewardedInterstitialAvailable(rt));
  EXPECT_THAT(logged_since(from), IsEmpty());
  const long refreshes = count("Refreshing Banner Ad");
  // The refresh runs every 5 s in this scene, so 10 s must add two lines even with ads removed.
  seconds(10.0);
  EXPECT_EQ(count("Refreshing Banner Ad"), refreshes + 2);
  EXPECT_THAT(rt.state<AdService>().visible_banners(), IsEmpty());
  EXPECT_FALSE(rt.state<AdService>().presentation());
  EXPECT_EQ(rewards, 0);
}

// Here the preference is set before the scene loads, so the setup itself is skipped. The refresh
// timer still runs and logs once.
TEST_F(ManagerTest, RemovedAtTheStartTheNetworkIsNeverInitialisedAndNoUnitIsBuilt) {
  rt.preferences().set_int(keys::RemoveAds, 1);
  load();
  EXPECT_EQ(count("Initialization Complete "), 0);
  EXPECT_THAT(layer().arrayOfBanners, IsEmpty());
  EXPECT_THAT(layer().arrayOfInititials, IsEmpty());
  EXPECT_EQ(count("Refreshing Banner Ad"), 1);
}

// Banners and medium banners keep their number of units and share one test identifier, while the
// interstitial and video lists each end with a single entry. The rewarded interstitial keeps its
// configured "own".
TEST_F(ManagerTest, TestAdsReplaceEveryConfiguredIdentifierButTheRewardedInterstitials) {
  load(true, "test_ads.json");
  const auto& banners = layer().arrayOfBanners;
  ASSERT_EQ(banners.size(), 3u);
  for (const auto& unit : banners)
    EXPECT_EQ(unit->advertisementID, "ca-app-pub-3940256099942544/6300978111");
  ASSERT_EQ(layer().arrayOfMediumBanners.size(), 2u);
  EXPECT_EQ(layer().arrayOfMediumBanners[1]->advertisementID,
            "ca-app-pub-3940256099942544/6300978111");
  EXPECT_THAT(layer().arrayOfInterstitialID, ElementsAre("ca-app-pub-3940256099942544/1033173712"));
  EXPECT_THAT(layer().arrayOfRewardedVideoID,
              ElementsAre("ca-app-pub-3940256099942544/5224354917"));
  EXPECT_THAT(layer().arrayOfRewardedInterstitialID, ElementsAre("own"));
  EXPECT_EQ(layer().appID, "ca-app-pub-3940256099942544~3347511713");
}

// Line counts are cumulative, so one "Initialization Complete " after two loads means the second
// manager initialised nothing.
TEST_F(ManagerTest, ASecondManagerTakesNoPartAndTheFirstKeepsItsUnitsAndItsRefresh) {
  load();
  AdManager* first = layer().instance;
  const std::size_t interstitials = layer().arrayOfInititials.size();
  load();  // the scene again, with a manager of its own
  EXPECT_EQ(layer().instance, first);
  EXPECT_EQ(layer().arrayOfInititials.size(), interstitials);
  EXPECT_EQ(count("Initialization Complete "), 1);
  // Two more lines in 10 s is the rate of a single 5 s timer; a second one running beside it would
  // add four.
  const long refreshes = count("Refreshing Banner Ad");
  seconds(10.0);
  EXPECT_EQ(count("Refreshing Banner Ad"), refreshes + 2);
  // One manager is left although the scene was created twice, and the instance check above shows
  // that the first is still in charge.
  EXPECT_EQ(rt.scenes().find_components<AdManager>().size(), 1u);
}

// The configured period is 0, which is reported once and replaced by 30 seconds.
TEST_F(ManagerTest, ARefreshPeriodNotAboveZeroIsRefusedAndTheBannerRefreshesEveryThirtySeconds) {
  load(false, "no_refresh_rate.json");
  EXPECT_EQ(count("bannerRefreshRate 0 is not above 0: the banner refreshes every 30 seconds"), 1);
  seconds(62.0);
  EXPECT_EQ(count("Refreshing Banner Ad"), 3);  // at 1 s, 31 s and 61 s
}

// Identifiers alone build nothing: each kind waits for its own switch.
TEST_F(ManagerTest, IdentifiersWithoutTheirSwitchBuildNoUnit) {
  // The manager is made in code with its five identifier lists filled and its switches left at
  // their defaults.
  rt.scenes().register_scene("Unswitched", [](Scene& s) {
    auto& manager = s.create_object("AdManager").add_component<AdManager>();
    manager.bannerRefreshRate = 5.0f;
    manager.Android_arrayOfBannerID = {"banner"};
    manager.Android_arrayOfMediumBannerID = {"medium"};
    manager.Android_arrayOfInterstitialID = {"i0"};
    manager.Android_arrayOfRewardedVideoID = {"video"};
    manager.Android_arrayOfRewardedInterstitialID = {"ri"};
  });
  rt.scenes().load("Unswitched");
  seconds(3.0);
  // Initialisation still finishes, so the empty lists below do not come from a setup that stopped
  // early.
  EXPECT_EQ(count("Initialization Complete "), 1);
  EXPECT_THAT(layer().arrayOfBanners, IsEmpty());
  EXPECT_THAT(layer().arrayOfMediumBanners, IsEmpty());
  EXPECT_THAT(layer().arrayOfInititials, IsEmpty());
  EXPECT_THAT(layer().arrayOfRewardedVideo, IsEmpty());
  EXPECT_THAT(layer().arrayOfRewardedInterstitial, IsEmpty());
  // The banner identifier did reach the layer, so it is the switch and not a missing identifier
  // that kept the unit from being built.
  EXPECT_EQ(layer().arrayOfBannerID, std::vector<std::string>{"banner"});
}

// Any period above 0 is kept, a fraction of a second too: first at 1 s, then every period. Each
// period gets a process of its own, since the first manager stays for the whole process.
TEST_F(ManagerTest, ARefreshPeriodAboveZeroIsKeptAsItIs) {
  struct Case {
    float period;
    long refreshes;  // in the first 10.3 s: the manager starts at 0.1 s
  };
  // With the start at 0.1 s the first refresh falls at 1.1 s. A period of 0.5 s then fits 18 more
  // by 10.1 s, giving 19; a period of 4 s gives 1.1, 5.1 and 9.1 s, so 3.
  for (const Case& c : {Case{0.5f, 19}, Case{4.0f, 3}}) {
    SCOPED_TRACE("period " + std::to_string(c.period));
    // A separate runtime needs the game installed again, as nothing registered in the fixture's
    // one carries over.
    Runtime fresh;
    install_game(fresh);
    fresh.scenes().register_scene("Refresh", [&c](Scene& s) {
      s.create_object("AdManager").add_component<AdManager>().bannerRefreshRate = c.period;
    });
    fresh.scenes().load("Refresh");
    // 103 frames of 0.1 s make the 10.3 s that the expected counts assume.
    for (int i = 0; i < 103; ++i)
      fresh.frame(dt);
    const auto& lines = fresh.log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Refreshing Banner Ad"), c.refreshes);
    // No refusal may be logged, which shows that the period was accepted and not replaced.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.starts_with("bannerRefreshRate"); }),
        0);
  }
}

// The settings switch in a scene without the ad manager (or without its toggle) does nothing.
TEST_F(ManagerTest, TheSettingsSwitchWithoutAManagerChangesNothing) {
  // Two incomplete setups: "RemoveAds" has a switch and a toggle but no manager, and "Bare" lacks
  // the toggle as well.
  rt.scenes().register_scene("Settings", [](Scene& s) {
    SceneObject& row = s.create_object("RemoveAds");
    row.add_component<Velmor::RemoveAdsSwitch>();
    row.add_component<UiToggle>().isOn = true;
    s.create_object("Bare").add_component<Velmor::RemoveAdsSwitch>();
  });
  rt.scenes().load("Settings");
  rt.frame(dt);
  for (const char* path : {"/RemoveAds", "/Bare"}) {
    rt.scenes().current()->object_at(path)->get_component<Velmor::RemoveAdsSwitch>()->Switched();
    // The default of -1 tells an absent key from a stored 0, so a switch that wrote either 0 or 1
    // would be caught.
    EXPECT_EQ(rt.preferences().get_int(keys::RemoveAds, -1), -1) << path;
  }
}

// Starting with ads removed leaves no units built. The toggle must first show the stored 1, then
// write 0 and 1 as it is clicked.
TEST_F(ManagerTest, TheSettingsSwitchRemovesAndAllowsAdsAndShowsWhatIsStored) {
  rt.preferences().set_int(keys::RemoveAds, 1);
  load();
  UiToggle& toggle =
      *rt.scenes().current()->object_at("/Shop/RemoveAds")->get_component<UiToggle>();
  EXPECT_TRUE(toggle.isOn);
  ASSERT_TRUE(toggle.click());
  EXPECT_EQ(rt.preferences().get_int(keys::RemoveAds, 0), 0);
  // With ads removed this call would be silent. Its "nothing loaded" line therefore proves that
  // the cleared preference is honoured at once, before any unit is ready.
  AdManager::ShowMediumBanner(rt);
  EXPECT_EQ(count("Not A single Medium Banner Ad Loaded Yet!"), 1);  // ads allowed again
  ASSERT_TRUE(toggle.click());
  EXPECT_EQ(rt.preferences().get_int(keys::RemoveAds, 0), 1);
}

// The shops' "watch a video" as the player meets it: the button asks for a rewarded ad and the
// reward adds 1000 to "Cash" and shows the balance, once per reward earned, inside a frame on
// the main thread, while the network raised the reward on its own.
TEST_F(ManagerTest, WatchingAVideoForCashPaysAThousandOncePerRewardOnTheMainThread) {
  // The 15 s length sets the checks below: after 10 s the video is still running, and after 16 s
  // the reward has been paid.
  network("rewarded:length=15");
  load();
  rt.preferences().set_int(keys::Cash, 200);
  UiText& label = *rt.scenes().current()->object_at("/Shop/Cash")->get_component<UiText>();
  const std::thread::id main = std::this_thread::get_id();
  // Raised just while a frame runs, so a reward given between frames is counted as off-frame, as
  // is one on another thread.
  bool in_frame = false;
  int off_frame_rewards = 0;
  auto give_reward = [&] {
    if (!in_frame || std::this_thread::get_id() != main) ++off_frame_rewards;
    // The balance is read again for every reward, so a second one adds to the first: 200, 1200,
    // 2200.
    const int cash = rt.preferences().get_int(keys::Cash, 0) + 1000;
    rt.preferences().set_int(keys::Cash, cash);
    label.text = std::to_string(cash);
  };
  auto play = [&](double s) {
    // Rounding turns the seconds into whole frames, so a quotient falling slightly short of a
    // whole number does not lose one.
    for (long i = std::lround(s / dt); i > 0; --i) {
      in_frame = true;
      rt.frame(dt);
      in_frame = false;
    }
  };

  AdManager::CheckRewardedAds(rt, give_reward);
  play(10.0);
  EXPECT_EQ(rt.preferences().get_int(keys::Cash, 0), 200);  // still watching
  play(6.0);
  EXPECT_EQ(rt.preferences().get_int(keys::Cash, 0), 1200);
  EXPECT_EQ(label.text, "1200");

  play(3.0);  // the unit has loaded again
  AdManager::CheckRewardedAds(rt, give_reward);
  // 20 s covers the second video's full 15 s and the delivery of its reward.
  play(20.0);
  EXPECT_EQ(rt.preferences().get_int(keys::Cash, 0), 2200);
  EXPECT_EQ(label.text, "2200");
  EXPECT_EQ(off_frame_rewards, 0);
  // The network's own count of rewards must match the two payments, so none was lost or paid
  // twice.
  EXPECT_EQ(count("HandleRewardedAdRewarded event received for 10 coins"), 2);
}

}  // namespace
}  // namespace trackpaws::ads_test
