#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The ad layer's class-level state, one per runtime: the manager instance once a scene has made
// one, and the record of every call.
struct AdLayerState {
  AdManager* instance = nullptr;
  std::vector<AdCall> calls;
};

using CompletionAction = std::function<void()>;

// The ad calls of the game. They are class-level: any component calls them through its runtime,
// at any moment (before a manager exists, during a scene change), and each returns at once.
class AdManager {
 public:
  static void ShowInterstitial(trackpaws::Runtime& runtime);
  static void ShowMediumBanner(trackpaws::Runtime& runtime);
  static void HideMediumBanner(trackpaws::Runtime& runtime);
  static void ShowSmartBanner(trackpaws::Runtime& runtime);
  static void HideBanner(trackpaws::Runtime& runtime);
  // `action` runs on the main thread once per reward earned from the ad shown for this request;
  // never when no rewarded ad is loaded.
  static void CheckRewardedAds(trackpaws::Runtime& runtime, CompletionAction action);

  static const std::vector<AdCall>& calls(trackpaws::Runtime& runtime);
};

}  // namespace Velmor
