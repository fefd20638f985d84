#pragma once

// The ad units: banner, medium banner, interstitial, rewarded and rewarded-interstitial wrappers.

#include <functional>
#include <memory>
#include <string>

#include "platform/adservice/ad_objects.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace Velmor {

using CompletionAction = std::function<void()>;

enum class BannerAdPosition { TOP = 0, BOTTOM = 1 };
enum class MediumBannerAdPosition { BOTTOM_RIGHT = 0, BOTTOM_LEFT = 1 };

// What every unit does alike: it belongs to the runtime it was built in, and runs its retries as
// routines of the ad manager's surviving object (`host`), since units sit in no scene.
class AdUnit {
 public:
  explicit AdUnit(trackpaws::Component& host);
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;

  std::string advertisementID;

  void SetAdvertisementIDTo(std::string id) { advertisementID = std::move(id); }
  // "npa" = "1" (non-personalised ads) when "GDPR" is 1; nothing else.
  trackpaws::AdRequest CreateAdRequest() const;

 protected:
  trackpaws::Runtime& runtime() const;
  trackpaws::AdService& service() const;
  void log(const std::string& line) const;
  // The retry step of a failed load or show: while `counter` is at most `max`, start the retry
  // routine `wait_and_request` makes, and count it.
  template <class MakeRoutine>
  void retry(int& counter, int max, MakeRoutine wait_and_request) {
    if (counter > max) return;
    host_.start_routine(wait_and_request());
    counter += 1;
  }

  trackpaws::Component& host_;
};

// The two banner kinds: a view created hidden, shown and hidden by the manager, and after its
// closed event counted as neither loaded nor shown for good.
class BannerUnit : public AdUnit {
 public:
  using AdUnit::AdUnit;

  bool isBannerLoaded = false;
  bool isBannerShown = false;

  void HandleAdLoaded();
  void HandleAdFailedToLoad(trackpaws::AdError error);
  void HandleAdOpened();
  void HandleAdClosed();

 protected:
  // A new view for the unit's slot, in place of the old one, subscribed and loading.
  template <class Unit>
  void request(Unit& unit, std::shared_ptr<trackpaws::BannerView> Unit::*slot,
               trackpaws::AdSize size, trackpaws::AdPosition position);
  void show(trackpaws::BannerView* view);
  void hide(trackpaws::BannerView* view);

 private:
  trackpaws::BannerView* view_ = nullptr;  // the view of the last request
};

class BannerObject : public BannerUnit {
 public:
  using BannerUnit::BannerUnit;

  std::shared_ptr<trackpaws::BannerView> bannerView;

  // A full-width banner at the top for TOP, at the bottom otherwise; it stays hidden until shown.
  void RequestBanner(BannerAdPosition position);
  bool IsLoaded() const { return isBannerLoaded; }
  bool IsShowing() const { return isBannerShown; }
  void Show() { show(bannerView.get()); }
  void Hide() { hide(bannerView.get()); }
};

class MediumBannerObject : public BannerUnit {
 public:
  using BannerUnit::BannerUnit;

  std::shared_ptr<trackpaws::BannerView> mediumBannerView;

  // A 300x250 rectangle at the bottom left for BOTTOM_LEFT, at the bottom right otherwise.
  void RequestMediumBanner(MediumBannerAdPosition position);
  bool IsMediumBannerLoaded() const { return isBannerLoaded; }
  bool IsMediumBannerShowing() const { return isBannerShown; }
  void ShowMediumBanner(MediumBannerAdPosition /*position*/) { show(mediumBannerView.get()); }
  void HideMediumBanner() { hide(mediumBannerView.get()); }
};

class InterstitialObject : public AdUnit {
 public:
  using AdUnit::AdUnit;

  std::shared_ptr<trackpaws::FullScreenAd> interstitial;
  int interstitialAdCounter = 0;
  int interstitialAdMaxCount = 5;

  void RequestInterstitial();
  bool IsLoaded() const;
  void Show();
  // Its failed loads ran out of retries.
  bool GaveUp() const { return interstitialAdCounter > interstitialAdMaxCount; }

  void HandleAdLoaded();
  void HandleFailedToReceiveAd(trackpaws::AdError error);
  void HandleAdOpened();
  void HandleAdFailedToShow(trackpaws::AdError error);
  void HandleAdClosed();
  // Waits 10 s of game time, then loads again.
  trackpaws::Routine sendInterstitalRequest();
};

class RewardedVideoObject : public AdUnit {
 public:
  using AdUnit::AdUnit;

  std::shared_ptr<trackpaws::FullScreenAd> rewardBasedVideo;
  CompletionAction receivedAction;
  int rewardedAdCounter = 0;
  int rewardedAdMaxCount = 5;

  void RequestRewardBasedVideo();
  bool IsLoaded() const;
  // Its failed loads ran out of retries.
  bool GaveUp() const { return rewardedAdCounter > rewardedAdMaxCount; }
  // Without a loaded ad the action is dropped.
  void Show(CompletionAction action);

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(trackpaws::AdError error);
  void HandleRewardedAdFailedToShow(trackpaws::AdError error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(trackpaws::Reward reward);
  // Waits 10 s of game time, then loads again.
  trackpaws::Routine sendRequest();
};

// Loaded once; used once, then empty for good.
class RewardedInterstitialObject : public AdUnit {
 public:
  using AdUnit::AdUnit;

  std::shared_ptr<trackpaws::FullScreenAd> rewardBasedInterstitial;
  CompletionAction receivedAction;

  void RequestAndLoadRewardedInterstitialAd();
  bool IsLoaded() const { return rewardBasedInterstitial != nullptr; }
  void Show(CompletionAction action);
  // Used up, or its load failed: it holds no ad and waits for none.
  bool GaveUp() const { return !rewardBasedInterstitial && !loading_; }

 private:
  bool loading_ = false;

  void hold(std::shared_ptr<trackpaws::FullScreenAd> ad);
  // Dismissed or failed to present: used up either way.
  void clear() { rewardBasedInterstitial.reset(); }
  void cleared_after(trackpaws::AdError /*error*/) { clear(); }
};

}  // namespace Velmor
