#include "ads/ad_calls.h"

#include "platform/core/runtime.h"

namespace Velmor {

namespace {
// Records the call. Until the ad manager and its units exist there is nothing loaded to show,
// so every request ends here, with "RemoveAds" or without.
void record(trackpaws::Runtime& runtime, const char* operation) {
  runtime.state<AdLayerState>().calls.push_back({operation, runtime.frame_count(), runtime.time()});
}
}  // namespace

void AdManager::ShowInterstitial(trackpaws::Runtime& runtime) {
  record(runtime, "ShowInterstitial");
}
void AdManager::ShowMediumBanner(trackpaws::Runtime& runtime) {
  record(runtime, "ShowMediumBanner");
}
void AdManager::HideMediumBanner(trackpaws::Runtime& runtime) {
  record(runtime, "HideMediumBanner");
}
void AdManager::ShowSmartBanner(trackpaws::Runtime& runtime) {
  record(runtime, "ShowSmartBanner");
}
void AdManager::HideBanner(trackpaws::Runtime& runtime) {
  record(runtime, "HideBanner");
}

void AdManager::CheckRewardedAds(trackpaws::Runtime& runtime, CompletionAction action) {
  (void)action;  // no rewarded ad can be loaded yet: the request is dropped
  record(runtime, "CheckRewardedAds");
}

const std::vector<AdCall>& AdManager::calls(trackpaws::Runtime& runtime) {
  return runtime.state<AdLayerState>().calls;
}

}  // namespace Velmor
