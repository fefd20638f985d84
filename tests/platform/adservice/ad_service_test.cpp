// Tests of the simulated ad network on its own.
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/adservice/ad_service.h"

namespace trackpaws {
namespace {

using ::testing::HasSubstr;

// A network on its own, its main-thread actions kept until the test runs them, as a frame would.
struct Network {
  // The service hands its main-thread actions to this lambda, which only queues them. It holds a
  // pointer to this Network, so the object must stay where it was built.
  explicit Network(std::uint64_t seed = 1)
      : service([this](std::function<void()> a) { posted.push_back(std::move(a)); }, seed) {}

  // Moves the clock in steps of 0.1 and, after each, runs what the service posted. The last step
  // may pass the target: from 0, ten additions of 0.1 give just under 1.0, so run_to(1.0) takes an
  // eleventh and ends near 1.1.
  void run_to(double time) {
    for (double t = service.now(); t < time;) {
      t += 0.1;
      service.catch_up(t);
      // The queue is taken out before it is run, since an action that posts another would
      // otherwise grow the vector being walked. The new one waits for the next step.
      auto actions = std::move(posted);
      posted.clear();
      for (auto& action : actions)
        action();
    }
  }

  // Declared before the service, so it is built first and destroyed last: the service never holds
  // a callback into a queue that is gone.
  std::vector<std::function<void()>> posted;
  AdService service;
};

// The answers of 40 interstitial loads, as "L" (loaded) or "F" (failed), in the order they came.
std::string answers(std::uint64_t seed) {
  Network net(seed);
  // Half the loads are to fail, so that the seed has something to decide.
  net.service.apply({"interstitial", "fill", "0.5"}, true);
  net.service.initialize({});
  net.run_to(1.0);
  std::string got;
  // Keeps a reference to each ad until the answers are in; the loop's own goes at the end of each
  // pass.
  std::vector<std::shared_ptr<FullScreenAd>> ads;
  for (int i = 0; i < 40; ++i) {
    auto ad = net.service.create_interstitial("unit");
    ad->on_loaded = [&got] { got += 'L'; };
    ad->on_failed_to_load = [&got](const AdError&) { got += 'F'; };
    ad->load({});
    ads.push_back(ad);
  }
  net.run_to(3.0);
  return got;
}

TEST(AdServiceTest, TheSameSeedGivesTheSameAnswersInTheSameOrder) {
  const std::string first = answers(7);
  // One letter per load: none went unanswered and none was answered twice.
  EXPECT_EQ(first.size(), 40u);
  EXPECT_EQ(answers(7), first);
  EXPECT_NE(answers(8), first);
  // Both answers must occur, or equal strings would say nothing about the seed.
  EXPECT_THAT(first, HasSubstr("L"));
  EXPECT_THAT(first, HasSubstr("F"));
}

TEST(AdServiceTest, EventsAndTheInitialisationCallbackArriveOnTheNetworksThread) {
  Network net;
  const std::thread::id main = std::this_thread::get_id();
  // A default-constructed id stands for no thread, so an id still equal to it below means that the
  // callback never ran.
  std::thread::id initialised, loaded;
  net.service.initialize(
      [&](const InitializationStatus&) { initialised = std::this_thread::get_id(); });
  net.run_to(1.0);
  auto ad = net.service.create_rewarded("unit");
  ad->on_loaded = [&] { loaded = std::this_thread::get_id(); };
  ad->load({});
  net.run_to(2.5);
  EXPECT_NE(initialised, std::thread::id());
  EXPECT_NE(initialised, main);
  EXPECT_NE(loaded, std::thread::id());
  EXPECT_NE(loaded, main);
}

TEST(AdServiceTest, LoadsBeforeTheNetworkIsReadyFailAndSaySo) {
  Network net;
  auto ad = net.service.create_interstitial("unit");
  std::string failure;
  ad->on_failed_to_load = [&](const AdError& e) { failure = e.text(); };
  ad->load({});
  net.run_to(2.0);
  EXPECT_EQ(failure, "The ad network is not initialised (code 1)");
  EXPECT_FALSE(ad->is_loaded());
}

TEST(AdServiceTest, ADestroyedAdRaisesNothingMore) {
  Network net;
  net.service.initialize({});
  net.run_to(1.0);
  auto view = net.service.create_banner_view("b", AdSize::smart_banner(), AdPosition::Top);
  bool loaded = false;
  view->on_loaded = [&] { loaded = true; };
  view->load({});
  // Destroyed before the clock moves, while the load is still unanswered.
  view->destroy();
  net.run_to(3.0);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(net.service.visible_banners().empty());
}

TEST(AdServiceTest, SceneSettingsGiveWayToLastingOnesAndReplaceTheSceneBefore) {
  Network net;
  net.service.apply({"all", "latency", "4"}, true);
  // The interstitial latency of 2 loses to the lasting 4 set for all kinds, while the rewarded
  // fill has no lasting rival and holds.
  net.service.apply_scene_settings({{"interstitial", "latency", "2"}, {"rewarded", "fill", "0.5"}});
  EXPECT_EQ(net.service.behaviour(AdKind::Interstitial).latency, 4.0);
  EXPECT_EQ(net.service.behaviour(AdKind::Rewarded).fill, 0.5);
  // An empty list still replaces the scene before: the rewarded fill returns from 0.5 to 1.0, and
  // the lasting latency stays.
  net.service.apply_scene_settings({});
  EXPECT_EQ(net.service.behaviour(AdKind::Rewarded).fill, 1.0);
  EXPECT_EQ(net.service.behaviour(AdKind::Banner).latency, 4.0);
}

TEST(AdSettingsTest, SettingsReadAsTheCommandLineWritesThem) {
  const auto settings = parse_ad_settings("rewarded:user=close-early,reward=no,length=12.5");
  // The kind is written once and covers all three pairs. The count is asserted first, so a lost
  // pair stops the test here.
  ASSERT_EQ(settings.size(), 3u);
  AdBehaviour behaviour;
  for (const AdSetting& s : settings)
    apply_setting(behaviour, s);
  EXPECT_EQ(behaviour.user, UserChoice::CloseEarly);
  EXPECT_FALSE(behaviour.reward);
  EXPECT_EQ(behaviour.length, 12.5);
}

TEST(AdSettingsTest, ASettingThatDoesNotReadNamesWhatIsWrong) {
  struct Case {
    const char* text;
    // A part of the message that must appear, not the whole of it.
    const char* says;
  };
  const Case cases[] = {
      {"interstitial", "expected KIND:key=value"},
      {"popup:fill=1", "unknown ad kind \"popup\""},
      {"banner:", "no key=value"},
      {"banner:fill", "expected key=value, got \"fill\""},
      {"banner:fill=0,latency=1,fill=1",
       "key \"fill\" given twice in \"banner:fill=0,latency=1,fill=1\""},
      {"banner:colour=red", "unknown ad setting \"colour\""},
      {"banner:fill=1.5", "fill: expected a share from 0 to 1, got \"1.5\""},
      {"banner:latency=-1", "latency: expected seconds from 0 to 3600"},
      {"banner:latency=nan", "latency: expected seconds"},
      {"rewarded:user=sometimes", "user: expected watch, close-early or player"},
      {"rewarded:reward=maybe", "reward: expected yes or no"},
      {"rewarded:reward-amount=-5", "reward-amount: expected a whole number from 0 up"},
  };
  for (const Case& c : cases) {
    try {
      parse_ad_settings(c.text);
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.text << " was read";
    } catch (const AdSettingError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.text;
    }
  }
}

}  // namespace
}  // namespace trackpaws
