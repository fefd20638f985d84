#pragma once

// AdService: the simulated mobile ad network, one per runtime.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/adservice/ad_behaviour.h"
#include "platform/adservice/ad_objects.h"

namespace trackpaws {

class Runtime;

// A mobile ad network of our own: it initialises, answers loads after a latency with an ad or a
// failure, presents full-screen ads and plays their user, and raises every event and the
// initialisation callback on its own thread, as a real network does.
//
// It is deterministic: the network's thread works only when the frame hands it the game's time
// (catch_up), answers everything due by then in order of time and of asking, and the frame waits
// for it before running what it handed to the main thread. So the same frames and seed give the
// same events in the same frames. The main thread and the network's thread never touch an ad at
// the same moment: one waits while the other works, and the mutex hands the ads over.
class AdService {
 public:
  using PostToMain = std::function<void(std::function<void()>)>;
  using RewardedInterstitialLoaded =
      std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

  // `post_to_main` hands an action to the main thread's next posted-actions step.
  AdService(PostToMain post_to_main, std::uint64_t seed);
  // The runtime's own network (`runtime.state<AdService>()`): it posts to the runtime's main
  // thread, draws from its seed and catches up in every frame.
  explicit AdService(Runtime& runtime);
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;
  ~AdService();

  // `done` is called on the network's thread once the network is ready; loads asked for before
  // then fail.
  void initialize(std::function<void(const InitializationStatus&)> done);
  std::shared_ptr<BannerView> create_banner_view(std::string unit_id, AdSize size,
                                                 AdPosition position);
  std::shared_ptr<FullScreenAd> create_interstitial(std::string unit_id);
  std::shared_ptr<FullScreenAd> create_rewarded(std::string unit_id);
  // `done` receives the ad or the error, on the network's thread.
  void load_rewarded_interstitial(std::string unit_id, const AdRequest& request,
                                  RewardedInterstitialLoaded done);
  // Runs `action` on the main thread at the end of a later frame. Thread-safe.
  void run_on_main_thread(std::function<void()> action);

  // Behaviour: settings from a scene file replace the earlier scene's; lasting ones (the command
  // line, the host, a script) stay over every scene's. Main thread.
  const AdBehaviour& behaviour(AdKind kind) const;
  void apply(const AdSetting& setting, bool lasting);
  void apply_scene_settings(const std::vector<AdSetting>& settings);
  // The content filled ads show, in turn.
  void set_house_ads(std::vector<HouseAd> ads) { house_ads_ = std::move(ads); }

  // What the screen shows: banners that are shown and loaded, and the full-screen ad presented.
  struct Presentation {
    AdKind kind;
    HouseAd content;
    double elapsed;       // seconds since it was presented
    double length;        // its countdown, for rewarded kinds
    double close_button;  // seconds until an interstitial can be closed
    bool can_close;
  };
  std::vector<std::shared_ptr<const BannerView>> visible_banners() const;
  std::optional<Presentation> presentation() const;
  // The player closes the full-screen ad, if it lets them yet; a rewarded one closed before its
  // end grants nothing. False when there was nothing to close.
  bool close_presentation();
  // The player taps the banner of that kind on screen: it opens its page, and the player comes
  // back `length` seconds later. False when no such banner shows.
  bool click(AdKind kind);

  // The loads asked for, in order, with their requests (tests check the extras): the latest
  // kMaxKeptLoads at least, however long the session.
  static constexpr std::size_t kMaxKeptLoads = 10'000;
  struct Load {
    AdKind kind;
    std::string unit_id;
    AdRequest request;
  };
  const std::vector<Load>& loads() const { return loads_; }

  // Seconds until the network has a rewarded ad again after the last one shown; 0 when it has.
  // Main thread.
  double reward_cooldown_left() const { return std::max(0.0, reward_cooldown_until_ - now_); }

  // The frame hands over the game's time; returns once the network has answered all due by then.
  void catch_up(double now);
  double now() const { return now_; }

 private:
  friend class Ad;
  friend class BannerView;
  friend class FullScreenAd;

  struct Work {
    double due;
    std::uint64_t order;
    std::function<void()> run;
  };
  struct Shown {
    std::shared_ptr<FullScreenAd> ad;
    double since;
    std::function<void(const Reward&)> earned;
  };

  // At `delay` seconds after the moment now: the frame's time, or a piece of work's own.
  void schedule(double delay, std::function<void()> run);
  void start_load(const std::shared_ptr<Ad>& ad, const AdRequest& request,
                  std::function<void(std::optional<AdError>)> answered);
  void present(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> earned);
  void end_presentation();
  bool draws(double share);
  void work();

  PostToMain post_to_main_;
  std::mt19937_64 random_;
  AdBehaviour behaviours_[kAdKinds.size()];
  std::vector<AdSetting> lasting_;
  std::vector<HouseAd> house_ads_;
  std::size_t next_house_ad_ = 0;
  bool initialized_ = false;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::optional<Shown> shown_;
  double reward_cooldown_until_ = 0.0;  // written by the network's thread as a reward ad shows
  std::vector<Load> loads_;

  std::mutex mutex_;
  std::condition_variable wake_, caught_up_;
  std::vector<Work> queue_;  // a heap, soonest first
  std::uint64_t next_order_ = 0;
  double now_ = 0.0;
  // The soonest work's time, kept with the queue under the lock. Only the main thread reads it,
  // outside the lock: between catch-ups the network's thread is asleep and touches nothing.
  double next_due_ = std::numeric_limits<double>::infinity();
  double target_ = 0.0;
  bool working_ = false;  // the network's thread has time to catch up to
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace trackpaws
