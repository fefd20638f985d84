/*
 * Simulates an ad network on the game's clock: it makes ads, answers loads and shows, and plays
 * the user who closes them. Whatever happens later is queued by `schedule` with a due time.
 * `catch_up` wakes the worker thread, which runs the due work in order while the caller waits, so
 * event handlers and the calling thread take turns. A handler must therefore not wait for the
 * calling thread; `run_on_main_thread` posts an action instead. Loads go through `start_load`,
 * shows through `present` and then `end_presentation`, and the outcomes follow the behaviour set
 * for the ad's kind.
 */
#include "platform/adservice/ad_service.h"

#include <algorithm>

#include "platform/base/recent_record.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
constexpr double kInitializationSeconds = 0.5;
constexpr int kNoFill = 3;
// Used for a load before initialisation and for the failed shows alike; the message tells them
// apart.
constexpr int kNotReady = 1;

// When the simulated user closes a full-screen ad: at its end, or as soon as it lets them.
double user_closes_after(const AdBehaviour& b, bool rewarded) {
  // An interstitial cannot close before its button appears: length 5 and button 3 give 5, length 2
  // and button 3 give 3. A rewarded ad closes at its length, the moment its reward is due.
  if (b.user == UserChoice::Watch) return rewarded ? b.length : std::max(b.length, b.close_button);
  return rewarded ? b.close_early : b.close_button;
}

bool is_rewarded(AdKind kind) {
  return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
}

// The heap's order: the soonest first, and what was asked first among equals.
bool later(const auto& a, const auto& b) {
  // The standard heap functions keep the greatest element in front, so "later" counts as less and
  // the soonest work comes first. `order` makes work with equal due times run as it was queued.
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
}  // namespace

AdService::AdService(PostToMain post_to_main, std::uint64_t seed)
    : post_to_main_(std::move(post_to_main)), random_(seed) {}

AdService::AdService(Runtime& runtime)
    : AdService([&runtime](std::function<void()> action) { runtime.post(std::move(action)); },
                runtime.seed()) {
  // Delays are added to `now_`, so it has to start at the clock's present time.
  now_ = runtime.clock().unscaled_time;
  // The step captures `this`, so the service must stay at its address for as long as the runtime
  // calls the step.
  runtime.add_catch_up_step([this](double now) { catch_up(now); });
}

AdService::~AdService() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep. Work still waiting in the queue is dropped without being run.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AdService::initialize(std::function<void(const InitializationStatus&)> done) {
  // A load is checked against `initialized_` when it is answered, not when it is asked for. One
  // made at the same moment as this call, with a latency of 1 second, is answered after these 0.5
  // seconds and goes through.
  schedule(kInitializationSeconds, [this, done = std::move(done)] {
    initialized_ = true;
    if (done) done(InitializationStatus{});
  });
}

std::shared_ptr<BannerView> AdService::create_banner_view(std::string unit_id, AdSize size,
                                                          AdPosition position) {
  // The width alone decides: 300 makes a medium banner, any other width, such as the smart
  // banner's 0, a plain one.
  const AdKind kind =
      size.width == AdSize::medium_rectangle().width ? AdKind::MediumBanner : AdKind::Banner;
  auto view = std::make_shared<BannerView>(*this, kind, std::move(unit_id), size, position);
  // The list holds weak pointers, so the caller owns the view. Entries whose view is gone are
  // cleared here, which keeps the list from growing.
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
  banners_.push_back(view);
  return view;
}

std::shared_ptr<FullScreenAd> AdService::create_interstitial(std::string unit_id) {
  return std::make_shared<FullScreenAd>(*this, AdKind::Interstitial, std::move(unit_id));
}

std::shared_ptr<FullScreenAd> AdService::create_rewarded(std::string unit_id) {
  return std::make_shared<FullScreenAd>(*this, AdKind::Rewarded, std::move(unit_id));
}

void AdService::load_rewarded_interstitial(std::string unit_id, const AdRequest& request,
                                           RewardedInterstitialLoaded done) {
  auto ad = std::make_shared<FullScreenAd>(*this, AdKind::RewardedInterstitial, std::move(unit_id));
  // The callback holds the ad until the answer comes. After a failure the caller gets a null ad
  // and the error.
  start_load(ad, request, [ad, done = std::move(done)](std::optional<AdError> error) {
    if (error) {
      done(nullptr, std::move(error));
    } else {
      done(ad, std::nullopt);
    }
  });
}

void AdService::run_on_main_thread(std::function<void()> action) {
  post_to_main_(std::move(action));
}

const AdBehaviour& AdService::behaviour(AdKind kind) const {
  return behaviours_[static_cast<std::size_t>(kind)];
}

void AdService::apply(const AdSetting& setting, bool lasting) {
  for (AdKind kind : kAdKinds) {
    // A bad value throws here, before the setting can be kept as lasting.
    if (applies_to(setting, kind))
      apply_setting(behaviours_[static_cast<std::size_t>(kind)], setting);
  }
  if (lasting) lasting_.push_back(setting);
}

void AdService::apply_scene_settings(const std::vector<AdSetting>& settings) {
  // Defaults first, then the scene, then the lasting settings, so the lasting ones win: a scene's
  // fill of 0.5 gives way to a lasting fill of 1. They are applied with `false`, as adding to
  // `lasting_` would disturb the loop over it.
  for (AdBehaviour& behaviour : behaviours_)
    behaviour = AdBehaviour{};
  for (const AdSetting& setting : settings)
    apply(setting, false);
  for (const AdSetting& setting : lasting_)
    apply(setting, false);
}

std::vector<std::shared_ptr<const BannerView>> AdService::visible_banners() const {
  std::vector<std::shared_ptr<const BannerView>> visible;
  for (const auto& weak : banners_) {
    if (auto banner = weak.lock(); banner && banner->visible()) visible.push_back(banner);
  }
  return visible;
}

std::optional<AdService::Presentation> AdService::presentation() const {
  if (!shown_) return std::nullopt;
  const AdBehaviour& b = behaviour(shown_->ad->kind());
  const double elapsed = now_ - shown_->since;
  const bool rewarded = shown_->ad->kind() != AdKind::Interstitial;
  // A rewarded ad may be closed at any time, at the cost of its reward if it has not been granted
  // yet. An interstitial shown for 2 seconds with a close button at 3 may not.
  return Presentation{
      shown_->ad->kind(), shown_->ad->content(), elapsed,
      b.length,           b.close_button,        rewarded || elapsed >= b.close_button};
}

bool AdService::close_presentation() {
  const auto shown = presentation();
  if (!shown || !shown->can_close) return false;
  end_presentation();
  return true;
}

bool AdService::click(AdKind kind) {
  for (const auto& weak : banners_) {
    const std::shared_ptr<Ad> ad = weak.lock();
    if (!ad || ad->kind() != kind || !static_cast<const BannerView&>(*ad).visible()) continue;
    // The state is tested when the work runs, since the banner may be destroyed after the click,
    // or between its opening and its closing.
    schedule(0.0, [ad] {
      if (ad->state_ != Ad::State::Destroyed && ad->on_opening) ad->on_opening();
    });
    schedule(behaviour(kind).length, [ad] {
      if (ad->state_ != Ad::State::Destroyed && ad->on_closed) ad->on_closed();
    });
    return true;
  }
  return false;
}

void AdService::catch_up(double now) {
  // Most frames nothing falls due: the game's time is noted without taking the lock.
  if (next_due_ > now) {
    now_ = std::max(now_, now);
    return;
  }
  std::unique_lock lock(mutex_);
  // Looked at again under the lock, which guards the queue itself. `max` keeps the time from
  // running backwards.
  if (queue_.empty() || queue_.front().due > now) {
    now_ = std::max(now_, now);
    return;
  }
  // The thread is started when work first falls due, so a service with nothing to do has none.
  if (!thread_.joinable()) thread_ = std::thread(&AdService::work, this);
  target_ = now;
  working_ = true;
  wake_.notify_all();
  // Blocks until the worker has run everything due up to `target_`.
  caught_up_.wait(lock, [this] { return !working_; });
}

void AdService::schedule(double delay, std::function<void()> run) {
  std::lock_guard lock(mutex_);
  // While the worker runs an item, `now_` is that item's due time and not the frame's. Work due at
  // 3.0 but caught up at 3.2 that asks for 5 more seconds gets 8.0. A delay of 0 still goes
  // through the queue, so a handler is not called from inside the method that caused it.
  queue_.push_back({now_ + delay, next_order_++, std::move(run)});
  std::push_heap(queue_.begin(), queue_.end(), later<Work, Work>);
  next_due_ = queue_.front().due;
}

void AdService::start_load(const std::shared_ptr<Ad>& ad, const AdRequest& request,
                           std::function<void(std::optional<AdError>)> answered) {
  keep_recent(loads_, Load{ad->kind(), ad->unit_id(), request}, kMaxKeptLoads);
  ad->state_ = Ad::State::Loading;
  const AdBehaviour& b = behaviour(ad->kind());
  // A rewarded load waits out the cooldown: with latency 1 and 20 seconds left it is answered
  // after 20.
  const double wait =
      is_rewarded(ad->kind()) ? std::max(b.latency, reward_cooldown_left()) : b.latency;
  schedule(wait, [this, ad, answered = std::move(answered)] {
    if (ad->state_ != Ad::State::Loading) return;  // destroyed meanwhile
    const AdBehaviour& now = behaviour(ad->kind());
    if (!initialized_) {
      // Back to `New`, so the same ad may be loaded again.
      ad->state_ = Ad::State::New;
      answered(AdError{kNotReady, "The ad network is not initialised"});
    } else if (!draws(now.fill)) {
      ad->state_ = Ad::State::New;
      answered(AdError{kNoFill, now.failure});
    } else {
      // House ads are taken in turn, three of them as 0, 1, 2, 0. A load without fill does not use
      // up a turn.
      if (!house_ads_.empty()) ad->content_ = house_ads_[next_house_ad_++ % house_ads_.size()];
      ad->state_ = Ad::State::Loaded;
      answered(std::nullopt);
    }
  });
}

void AdService::present(const std::shared_ptr<FullScreenAd>& ad,
                        std::function<void(const Reward&)> earned) {
  if (!ad->is_loaded() || shown_) {
    schedule(0.0, [ad] {
      const AdError error{kNotReady,
                          ad->is_loaded() ? "Another ad is showing" : "The ad is not ready"};
      if (ad->on_failed_to_show) ad->on_failed_to_show(error);
    });
    return;
  }
  // Set at once, before the queued opening, so a second show of the same ad fails the test above.
  ad->state_ = Ad::State::Showing;
  schedule(0.0, [this, ad, earned = std::move(earned)] {
    const AdBehaviour& b = behaviour(ad->kind());
    const bool rewarded = is_rewarded(ad->kind());
    if (rewarded && reward_cooldown_left() > 0.0) {
      // Unlike the failure below, this one does not use the ad up: it can be shown once the
      // cooldown has passed.
      ad->state_ = Ad::State::Loaded;  // held until the cooldown is over
      if (ad->on_failed_to_show)
        ad->on_failed_to_show(AdError{kNotReady, "The next rewarded ad is not due yet"});
      return;
    }
    // `shown_` is tested again because two ads can both pass the first test before either has
    // opened.
    if (shown_ || draws(b.show_failure)) {
      ad->state_ = Ad::State::Used;
      if (ad->on_failed_to_show) ad->on_failed_to_show(AdError{kNotReady, "The ad failed to show"});
      return;
    }
    // Shared by both rewarded kinds: an ad opened at 100 with a cooldown of 30 sets 130.
    if (rewarded) reward_cooldown_until_ = now_ + b.cooldown;
    shown_ = Shown{ad, now_, earned};
    if (ad->on_opening) ad->on_opening();
    if (rewarded && b.user != UserChoice::CloseEarly) {
      // Queued before the closing work, so when both fall due at the ad's length the reward is
      // granted first. If the ad was closed meanwhile, `shown_` no longer holds it and nothing is
      // granted. Whether to grant is fixed at opening; type and amount are read at the end.
      schedule(b.length, [this, ad, grant = b.reward] {
        if (!shown_ || shown_->ad != ad || !grant) return;
        const AdBehaviour& at_end = behaviour(ad->kind());
        const Reward reward{at_end.reward_type, at_end.reward_amount};
        if (shown_->earned) shown_->earned(reward);
      });
    }
    if (b.user == UserChoice::Player) return;  // the player closes it
    schedule(user_closes_after(b, rewarded), [this, ad] {
      // The ad may already have been closed through `close_presentation`, and another may be
      // showing by now.
      if (shown_ && shown_->ad == ad) end_presentation();
    });
  });
}

void AdService::end_presentation() {
  // Needs an ad on show. The pointer is copied out first because the reset drops the service's own
  // hold on the ad. By the time `on_closed` runs, `shown_` is already empty, so the handler may
  // show another ad.
  auto ad = shown_->ad;
  shown_.reset();
  ad->state_ = Ad::State::Used;
  schedule(0.0, [ad] {
    if (ad->on_closed) ad->on_closed();
  });
}

bool AdService::draws(double share) {
  // Our own arithmetic over the engine's bits, so a seed answers alike on every machine.
  const double value = static_cast<double>(random_() >> 11) / static_cast<double>(1ull << 53);
  // The value is at least 0 and below 1, so a share of 0 never succeeds and a share of 1 always
  // does. Each call takes one number from the engine, so adding or reordering calls changes the
  // later outcomes for a seed.
  return value < share;
}

void AdService::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return working_ || stopping_; });
    if (stopping_) return;
    // The front is looked at afresh each time round, so work queued by a handler runs in this same
    // pass if it is due by `target_`.
    while (!queue_.empty() && queue_.front().due <= target_) {
      std::pop_heap(queue_.begin(), queue_.end(), later<Work, Work>);
      // Moved out before it runs, since running it may add to the queue and shift its elements.
      Work next = std::move(queue_.back());
      queue_.pop_back();
      next_due_ = queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.front().due;
      now_ = next.due;
      // Released because the work may call `schedule`, which takes the same lock.
      lock.unlock();
      next.run();
      lock.lock();
    }
    now_ = target_;
    working_ = false;
    caught_up_.notify_all();
  }
}

AdRequestBuilder& AdRequestBuilder::add_extra(std::string key, std::string value) {
  // A key given again replaces its earlier value.
  request_.extras[std::move(key)] = std::move(value);
  return *this;
}

std::string AdError::text() const {
  return message + " (code " + std::to_string(code) + ")";
}

void Ad::destroy() {
  // Only marks the ad; a pending load answer or banner event finds the mark when it runs and
  // raises nothing.
  state_ = State::Destroyed;
}

void Ad::load(const AdRequest& request) {
  // `shared_from_this` needs the ad to be owned by a shared pointer, as the create methods ensure.
  // The queued answer holds that pointer, which keeps the captured `this` alive.
  service_.start_load(shared_from_this(), request, [this](std::optional<AdError> error) {
    if (error) {
      if (on_failed_to_load) on_failed_to_load(*error);
    } else if (on_loaded) {
      on_loaded();
    }
  });
}

void FullScreenAd::show() {
  // The handler is looked up when the reward comes, so one set after the show still receives it.
  show([this](const Reward& reward) {
    if (on_user_earned_reward) on_user_earned_reward(reward);
  });
}

void FullScreenAd::show(std::function<void(const Reward&)> earned) {
  service_.present(std::static_pointer_cast<FullScreenAd>(shared_from_this()), std::move(earned));
}

}  // namespace trackpaws
