#pragma once

// How each kind of ad behaves, and the settings that change it.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trackpaws {

// The kinds of ad the network serves; each answers and behaves by its own settings.
enum class AdKind { Banner, MediumBanner, Interstitial, Rewarded, RewardedInterstitial };
inline constexpr std::array kAdKinds = {AdKind::Banner, AdKind::MediumBanner, AdKind::Interstitial,
                                        AdKind::Rewarded, AdKind::RewardedInterstitial};
// "banner", "medium-banner", "interstitial", "rewarded", "rewarded-interstitial".
std::string_view ad_kind_name(AdKind kind);

// What the simulated user does with a full-screen ad: watches it to its end, closes it as early
// as it lets them, or leaves it to the player at the screen.
enum class UserChoice { Watch, CloseEarly, Player };

// How the network answers one kind of ad, and what its user does with the ads shown.
struct AdBehaviour {
  double latency = 1.0;             // seconds from a load to its answer
  double fill = 1.0;                // share of loads that get an ad, 0 to 1
  std::string failure = "No fill";  // the message of a load that gets none
  double show_failure = 0.0;        // share of full-screen shows that fail, 0 to 1
  UserChoice user = UserChoice::Watch;
  double length = 5.0;        // seconds a full-screen ad runs (a video's countdown)
  double close_button = 3.0;  // seconds before an interstitial's close button appears
  double close_early = 1.0;   // when a user who closes early does so
  bool reward = true;         // whether a watched rewarded ad grants its reward
  // Seconds after a rewarded ad of this kind shows before the network has the next rewarded ad
  // of either kind: loads answer no sooner, and a rewarded ad held meanwhile does not show.
  double cooldown = 0.0;
  std::string reward_type = "coins";
  int reward_amount = 10;
};

// A setting that does not read; the message names the part that is wrong.
class AdSettingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One "key=value" for one kind ("all" is every kind).
struct AdSetting {
  std::string kind;
  std::string key;
  std::string value;
};

// Reads "KIND:key=value,key=value", e.g. "interstitial:fill=0.5,latency=2". Keys: latency,
// fill, failure, show-failure, user (watch, close-early, player), length, close-button,
// close-early, reward (yes, no), reward-type, reward-amount, cooldown. Throws AdSettingError.
std::vector<AdSetting> parse_ad_settings(std::string_view text);
// Whether the setting's kind names `kind`.
bool applies_to(const AdSetting& setting, AdKind kind);
// Throws AdSettingError for an unknown key or a value out of range; `behaviour` is then unchanged.
void apply_setting(AdBehaviour& behaviour, const AdSetting& setting);
// The kinds, keys and values a setting may use, for error messages and --help.
std::string ad_settings_usage();

}  // namespace trackpaws
