/*
 * Loads, shows and replaces the game's ads, one advertising identifier to a unit. A request for a
 * banner, interstitial or rewarded video puts a new ad object in the unit's slot, attaches
 * handlers through handed_over and then loads; a rewarded interstitial gets its object from the
 * load callback and attaches handlers afterwards. Those handlers run on the main thread and only
 * while the slot still holds the ad that raised them, so the slot must be filled before they are
 * made. Closing an interstitial or rewarded video requests the next one, and their failed loads go
 * through retry; a closed banner or rewarded interstitial is not replaced here.
 */
#include "ads/ad_units.h"

#include "ads/hand_over.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"
#include "platform/store/preferences.h"
#include "shared/preference_keys.h"

namespace Velmor {

using trackpaws::AdError;
using trackpaws::AdPosition;
using trackpaws::AdSize;
using trackpaws::Reward;
using trackpaws::Routine;

namespace {
// Spaces the retries of interstitials and rewarded videos. With a maximum of 5, retry lets the
// counter values 0 to 5 through, so a first load that fails is followed by up to six more, about a
// minute of waiting, before the unit gives up.
constexpr double kRetrySeconds = 10.0;
}  // namespace

// The host is kept by reference and carries the retry routines, so it has to outlive the unit.
AdUnit::AdUnit(trackpaws::Component& host) : host_(host) {}

trackpaws::AdRequest AdUnit::CreateAdRequest() const {
  // Read for each request, so a changed setting takes effect with the next load; a missing key
  // counts as 0 and adds nothing.
  const int gdpr = runtime().preferences().get_int(trackpaws::keys::GDPR, 0);
  trackpaws::AdRequestBuilder builder;
  if (gdpr == 1) builder.add_extra("npa", "1");
  return builder.build();
}

trackpaws::Runtime& AdUnit::runtime() const {
  return host_.runtime();
}

trackpaws::AdService& AdUnit::service() const {
  return runtime().state<trackpaws::AdService>();
}

void AdUnit::log(const std::string& line) const {
  runtime().log().write(line);
}

// Banners

template <class Unit>
void BannerUnit::request(Unit& unit, std::shared_ptr<trackpaws::BannerView> Unit::*slot,
                         AdSize size, AdPosition position) {
  // Late events of the old view are dropped once the slot holds another one.
  if (unit.*slot) (unit.*slot)->destroy();
  trackpaws::AdService& s = service();
  // handed_over takes its weak reference from the slot, so the new view has to be in place before
  // the four handlers are made.
  unit.*slot = s.create_banner_view(advertisementID, size, position);
  trackpaws::BannerView& view = *(unit.*slot);
  // Kept for HandleAdClosed, which cannot reach the derived class's slot. It owns nothing, and is
  // valid in that handler because the handler runs only while the slot holds this same view.
  view_ = &view;
  view.on_loaded = handed_over(s, unit, slot, &BannerUnit::HandleAdLoaded);
  view.on_failed_to_load = handed_over(s, unit, slot, &BannerUnit::HandleAdFailedToLoad);
  view.on_opening = handed_over(s, unit, slot, &BannerUnit::HandleAdOpened);
  view.on_closed = handed_over(s, unit, slot, &BannerUnit::HandleAdClosed);
  // Loading comes last, so that no event of the load can precede its handler.
  view.load(CreateAdRequest());
}

void BannerUnit::show(trackpaws::BannerView* view) {
  // Set even when there is no view: the flag tells what was asked for, not what is on screen.
  isBannerShown = true;
  if (view) view->show();
}

void BannerUnit::hide(trackpaws::BannerView* view) {
  // A unit not marked as shown is left alone, which is why the request methods raise the flag
  // before their first hide.
  if (!isBannerShown) return;
  if (view) view->hide();
  isBannerShown = false;
}

void BannerUnit::HandleAdLoaded() {
  isBannerLoaded = true;
  log("HandleAdLoaded event received");
}

void BannerUnit::HandleAdFailedToLoad(AdError error) {
  // Banners are not retried: a failure is only logged, and both flags keep their values.
  log("HandleFailedToReceiveAd event received with message: " + error.text());
}

void BannerUnit::HandleAdOpened() {
  log("HandleAdOpened event received");
}

// The unit is neither loaded nor shown from now on, so its view leaves the screen too: no later
// hide would reach it, and the next show puts up another banner of its kind.
void BannerUnit::HandleAdClosed() {
  // Has to come before the flag is cleared, or hide would return without touching the view.
  hide(view_);
  isBannerLoaded = false;
  isBannerShown = false;
  log("HandleAdClosed event received");
}

void BannerObject::RequestBanner(BannerAdPosition position) {
  request(*this, &BannerObject::bannerView, AdSize::smart_banner(),
          position == BannerAdPosition::TOP ? AdPosition::Top : AdPosition::Bottom);
  // Raised only to get past the test in hide: the new view is then told to hide and the flag ends
  // up false. Without this line a view requested while the flag was false would get no hide call.
  isBannerShown = true;
  Hide();
}

void MediumBannerObject::RequestMediumBanner(MediumBannerAdPosition position) {
  request(*this, &MediumBannerObject::mediumBannerView, AdSize::medium_rectangle(),
          position == MediumBannerAdPosition::BOTTOM_LEFT ? AdPosition::BottomLeft
                                                          : AdPosition::BottomRight);
  isBannerShown = true;
  HideMediumBanner();
}

// Interstitials

void InterstitialObject::RequestInterstitial() {
  if (interstitial) interstitial->destroy();
  trackpaws::AdService& s = service();
  interstitial = s.create_interstitial(advertisementID);
  const auto slot = &InterstitialObject::interstitial;
  interstitial->on_loaded = handed_over(s, *this, slot, &InterstitialObject::HandleAdLoaded);
  interstitial->on_failed_to_load =
      handed_over(s, *this, slot, &InterstitialObject::HandleFailedToReceiveAd);
  interstitial->on_opening = handed_over(s, *this, slot, &InterstitialObject::HandleAdOpened);
  interstitial->on_closed = handed_over(s, *this, slot, &InterstitialObject::HandleAdClosed);
  interstitial->on_failed_to_show =
      handed_over(s, *this, slot, &InterstitialObject::HandleAdFailedToShow);
  interstitial->load(CreateAdRequest());
}

bool InterstitialObject::IsLoaded() const {
  return interstitial && interstitial->is_loaded();
}

void InterstitialObject::Show() {
  if (IsLoaded()) interstitial->show();
}

void InterstitialObject::HandleAdLoaded() {
  // A successful load gives the next run of failures its full set of retries.
  interstitialAdCounter = 0;
  log("HandleAdLoaded event received");
}

void InterstitialObject::HandleFailedToReceiveAd(AdError error) {
  // Each retry started raises the counter; with the default maximum, none is started at 6 and
  // GaveUp is true until a load succeeds.
  retry(interstitialAdCounter, interstitialAdMaxCount, [this] { return sendInterstitalRequest(); });
  log("HandleFailedToReceiveAd event received with message: " + error.text());
}

void InterstitialObject::HandleAdOpened() {
  log("HandleAdOpened event received");
}

// The ad is used up either way: the unit loads a new one, as after a close.
void InterstitialObject::HandleAdFailedToShow(AdError error) {
  RequestInterstitial();
  log("HandleAdFailedToShow event received with message: " + error.text());
}

void InterstitialObject::HandleAdClosed() {
  // The slot is refilled while an event of the old ad is being handled; handed_over holds that ad
  // until the handler returns.
  RequestInterstitial();
  log("HandleAdClosed event received");
}

Routine InterstitialObject::sendInterstitalRequest() {
  co_await trackpaws::wait_seconds(kRetrySeconds);
  RequestInterstitial();
}

// Rewarded videos

void RewardedVideoObject::RequestRewardBasedVideo() {
  trackpaws::AdService& s = service();
  rewardBasedVideo = s.create_rewarded(advertisementID);
  const auto slot = &RewardedVideoObject::rewardBasedVideo;
  rewardBasedVideo->on_loaded =
      handed_over(s, *this, slot, &RewardedVideoObject::HandleRewardedAdLoaded);
  rewardBasedVideo->on_failed_to_load =
      handed_over(s, *this, slot, &RewardedVideoObject::HandleRewardedAdFailedToLoad);
  rewardBasedVideo->on_failed_to_show =
      handed_over(s, *this, slot, &RewardedVideoObject::HandleRewardedAdFailedToShow);
  rewardBasedVideo->on_user_earned_reward =
      handed_over(s, *this, slot, &RewardedVideoObject::HandleUserEarnedReward);
  rewardBasedVideo->on_closed =
      handed_over(s, *this, slot, &RewardedVideoObject::HandleRewardedAdClosed);
  rewardBasedVideo->load(CreateAdRequest());
}

bool RewardedVideoObject::IsLoaded() const {
  return rewardBasedVideo && rewardBasedVideo->is_loaded();
}

void RewardedVideoObject::Show(CompletionAction action) {
  if (!IsLoaded()) return;
  // Stored after the test, so a refused call leaves the earlier action in place, and before show,
  // so that a reward finds it.
  receivedAction = std::move(action);
  rewardBasedVideo->show();
}

void RewardedVideoObject::HandleRewardedAdLoaded() {
  rewardedAdCounter = 0;
  log("HandleRewardedAdLoaded event received");
}

void RewardedVideoObject::HandleRewardedAdFailedToLoad(AdError error) {
  retry(rewardedAdCounter, rewardedAdMaxCount, [this] { return sendRequest(); });
  log("HandleRewardedAdFailedToLoad event received with message: " + error.text());
}

void RewardedVideoObject::HandleRewardedAdFailedToShow(AdError error) {
  // A failed show shares the counter and the wait with failed loads, while an interstitial that
  // fails to show is requested again at once.
  retry(rewardedAdCounter, rewardedAdMaxCount, [this] { return sendRequest(); });
  log("HandleRewardedAdFailedToShow event received with message: " + error.text());
}

void RewardedVideoObject::HandleRewardedAdClosed() {
  RequestRewardBasedVideo();
  log("HandleRewardedAdClosed event received");
}

void RewardedVideoObject::HandleUserEarnedReward(Reward reward) {
  // The action is kept after the call, so a second reward event of the same ad would run it again.
  if (receivedAction) receivedAction();
  log("HandleRewardedAdRewarded event received for " + std::to_string(reward.amount) + " " +
      reward.type);
}

Routine RewardedVideoObject::sendRequest() {
  co_await trackpaws::wait_seconds(kRetrySeconds);
  RequestRewardBasedVideo();
}

// Rewarded interstitials

void RewardedInterstitialObject::RequestAndLoadRewardedInterstitialAd() {
  trackpaws::AdService& s = service();
  // Keeps GaveUp false while the answer is awaited. It is cleared in the same main-thread task
  // that takes the ad over.
  loading_ = true;
  s.load_rewarded_interstitial(
      advertisementID, CreateAdRequest(),
      [&s, this](std::shared_ptr<trackpaws::FullScreenAd> ad, std::optional<AdError> error) {
        // No retry and no log: the manager asks again when it needs one.
        s.run_on_main_thread([this, ad, failed = error.has_value()] {
          loading_ = false;
          if (!failed) hold(ad);
        });
      });
}

void RewardedInterstitialObject::hold(std::shared_ptr<trackpaws::FullScreenAd> ad) {
  // The slot is filled first, since the handlers below are tied to what it holds.
  rewardBasedInterstitial = std::move(ad);
  trackpaws::AdService& s = service();
  const auto slot = &RewardedInterstitialObject::rewardBasedInterstitial;
  rewardBasedInterstitial->on_closed =
      handed_over(s, *this, slot, &RewardedInterstitialObject::clear);
  rewardBasedInterstitial->on_failed_to_show =
      handed_over(s, *this, slot, &RewardedInterstitialObject::cleared_after);
}

void RewardedInterstitialObject::Show(CompletionAction action) {
  if (!rewardBasedInterstitial) return;
  receivedAction = std::move(action);
  trackpaws::AdService& s = service();
  // The reward goes to the main thread without the check handed_over makes, so it still counts if
  // the ad was closed and cleared first. The action is looked up when that task runs.
  rewardBasedInterstitial->show([&s, this](const Reward&) {
    s.run_on_main_thread([this] {
      if (receivedAction) receivedAction();
    });
  });
}

}  // namespace Velmor
