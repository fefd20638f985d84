#pragma once

// AdManager: the process-wide ad manager and the ad calls the game makes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_units.h"
#include "platform/core/component.h"

namespace trackpaws {
class Runtime;
}

namespace Velmor {

// One ad call the game made, as tests and the scenario driver see them.
struct AdCall {
  std::string operation;  // "ShowInterstitial", "ShowMediumBanner", ...
  std::uint64_t frame;
  double time;  // scaled game time of the call
};

class AdManager;

// The ad layer's class-level state, one per runtime: the surviving manager, the identifiers in
// use, the unit lists (they only grow, so an index names one unit for the whole run), and the
// record of the game's ad calls.
struct AdLayerState {
  AdManager* instance = nullptr;
  bool initialised = false;  // the network was asked to initialise
  bool hideTheSmartBanner = false;
  std::string appID;
  std::vector<std::string> arrayOfBannerID;
  std::vector<std::string> arrayOfMediumBannerID;
  std::vector<std::string> arrayOfInterstitialID;
  std::vector<std::string> arrayOfRewardedVideoID;
  std::vector<std::string> arrayOfRewardedInterstitialID;
  std::vector<std::unique_ptr<BannerObject>> arrayOfBanners;
  std::vector<std::unique_ptr<MediumBannerObject>> arrayOfMediumBanners;
  std::vector<std::unique_ptr<InterstitialObject>> arrayOfInititials;
  std::vector<std::unique_ptr<RewardedVideoObject>> arrayOfRewardedVideo;
  std::vector<std::unique_ptr<RewardedInterstitialObject>> arrayOfRewardedInterstitial;
  std::vector<AdCall> calls;  // the latest kMaxKeptCalls at least, however long the session
  static constexpr std::size_t kMaxKeptCalls = 10'000;
};

// The game's one contact with the ad network. It sits on an object of the first scene that
// survives scene changes; everything else reaches its class-level operations through the
// runtime, from any scene, at any moment, and each returns at once. While "RemoveAds" is 1 every
// show, hide and availability operation does nothing.
class AdManager : public trackpaws::Component {
 public:
  float bannerRefreshRate = 0.0f;
  bool enableTestAds = false;
  bool enableSmartBanner = false;
  bool enableMediumBanner = false;
  bool enableInterstitial = false;
  bool enableRewardedInterstitial = false;
  bool enableRewardedVideo = false;
  std::string android_AppID;
  std::vector<std::string> Android_arrayOfBannerID;
  std::vector<std::string> Android_arrayOfInterstitialID;
  std::vector<std::string> Android_arrayOfMediumBannerID;
  std::vector<std::string> Android_arrayOfRewardedInterstitialID;
  std::vector<std::string> Android_arrayOfRewardedVideoID;
  std::string iOS_AppID;
  std::vector<std::string> iOS_arrayOfBannerID;
  std::vector<std::string> iOS_arrayOfInterstitialID;
  std::vector<std::string> iOS_arrayOfRewardedVideoID;

  static bool isAdsRemoved(trackpaws::Runtime& runtime);
  void RemoveAds();
  void AllowAds();

  static void ShowBanner(trackpaws::Runtime& runtime, BannerAdPosition position);
  static void ShowSmartBanner(trackpaws::Runtime& runtime);
  void ShowSmallBanner();
  static void HideBanner(trackpaws::Runtime& runtime);
  void RefreshSmartBanner();
  static void ShowMediumBanner(trackpaws::Runtime& runtime);
  static void ShowMediumBanner(trackpaws::Runtime& runtime, MediumBannerAdPosition position);
  static void HideMediumBanner(trackpaws::Runtime& runtime);

  static void ShowInterstitial(trackpaws::Runtime& runtime);
  static bool isInterstitialAvailable(trackpaws::Runtime& runtime);
  static void ShowRewardBasedVideo(trackpaws::Runtime& runtime, CompletionAction action);
  static bool isRewardedVideoAvailable(trackpaws::Runtime& runtime);
  static void ShowRewardedInterstitial(trackpaws::Runtime& runtime, CompletionAction action);
  static bool isRewardedInterstitialAvailable(trackpaws::Runtime& runtime);
  // `action` runs on the main thread once per reward earned from the ad shown for this request;
  // never when no rewarded ad is loaded: then more are requested for later.
  static void CheckRewardedAds(trackpaws::Runtime& runtime, CompletionAction action);
  void RequestAds();

  static const std::vector<AdCall>& calls(trackpaws::Runtime& runtime);

 protected:
  void on_created() override;
  void on_start() override;

 private:
  void InitializeAds();
  void HandleInitCompleteAction(const trackpaws::InitializationStatus& status);
  static void SetupBanners(trackpaws::Runtime& runtime, BannerAdPosition position);
  static void SetupMediumBanners(trackpaws::Runtime& runtime, MediumBannerAdPosition position);
  static void RequestInterstitialAds(trackpaws::Runtime& runtime);
  static void RequestRewardBasedVideoAds(trackpaws::Runtime& runtime);
  static void RequestRewardedInterstitialAds(trackpaws::Runtime& runtime);
  void useTestIdentifiers();
};

// The ads' test panel: its four buttons show and hide a banner, show an interstitial, and show a
// rewarded video whose reward writes a line to the log.
class DemoCalling : public trackpaws::Component {
 public:
  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  void ShowRewardBasedVideo();
  void CompletedMethod();
};

// The settings panel's ads switch: on while ads are removed; switching it calls the manager's
// RemoveAds or AllowAds.
class RemoveAdsSwitch : public trackpaws::Component {
 public:
  void Switched();

 protected:
  void on_activated() override;
};

}  // namespace Velmor

namespace trackpaws {
// Registers AdManager, DemoCalling and RemoveAdsSwitch.
void install_ads(Runtime& runtime);
}  // namespace trackpaws
