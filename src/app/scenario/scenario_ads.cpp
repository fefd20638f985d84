// The scenario driver's ad commands and what it reads of the ads on the screen.
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "ads/ad_manager.h"
#include "app/scenario/scenario_commands.h"
#include "app/scenario/scenario_driver.h"
#include "app/scenario/script_references.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
// The switch names each position without a default, so a compiler can warn when the enum gains
// one; the empty string after it covers a value outside the enum.
std::string_view position_name(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::BottomLeft:
      return "bottom-left";
    case AdPosition::BottomRight:
      return "bottom-right";
  }
  return "";
}

// What the player sees of the ads: each banner and where, and the full-screen ad with how long
// its countdown has left, or whether it can be closed yet.
Json ads_on_screen(AdService& service) {
  // Starts as an array, so a screen without ads prints as [] and not null. Banners come first and
  // the full-screen ad last, an order that `expect ad-screen` depends on because lists compare
  // item by item.
  Json shown = Json::array();
  for (const auto& banner : service.visible_banners())
    shown.push_back(std::string(ad_kind_name(banner->kind())) + " " +
                    std::string(position_name(banner->position())));
  if (const auto full = service.presentation()) {
    std::string text(ad_kind_name(full->kind));
    if (full->kind == AdKind::Interstitial) {
      text += full->can_close ? " closable" : " not closable yet";
    } else {
      char left[32];
      // The clamp keeps a countdown that has run past its length at 0.0: length 30 with 12.34
      // elapsed gives " 17.7 s left", and 31 elapsed gives " 0.0 s left". snprintf cuts text that
      // would not fit the buffer.
      std::snprintf(left, sizeof left, " %.1f s left", std::max(0.0, full->length - full->elapsed));
      text += left;
    }
    shown.push_back(text);
  }
  return shown;
}

// Each unit of one kind's list, in list order, with what the manager picks it by.
template <class Unit, class Describe>
Json units_json(const std::vector<std::unique_ptr<Unit>>& units, Describe describe) {
  // An explicit array makes an empty list [] with size 0, which `ad-unit-count` reads back as "0".
  Json listed = Json::array();
  for (const auto& unit : units)
    listed.push_back(describe(*unit));
  return listed;
}

// Both `ad-units` and `ad-unit-count` read through here, so a kind added here reaches the two of
// them. An unknown kind throws ScriptError, which the driver reports together with the command's
// usage.
Json ad_units(Runtime& rt, const std::string& kind) {
  const auto& state = rt.state<Velmor::AdLayerState>();
  if (kind == "banner") {
    return units_json(state.arrayOfBanners, [](const Velmor::BannerObject& u) {
      return Json{{"loaded", u.IsLoaded()}, {"shown", u.IsShowing()}};
    });
  }
  if (kind == "medium-banner") {
    return units_json(state.arrayOfMediumBanners, [](const Velmor::MediumBannerObject& u) {
      return Json{{"loaded", u.IsMediumBannerLoaded()}, {"shown", u.IsMediumBannerShowing()}};
    });
  }
  if (kind == "interstitial") {
    return units_json(state.arrayOfInititials, [](const Velmor::InterstitialObject& u) {
      return Json{{"loaded", u.IsLoaded()}, {"retries", u.interstitialAdCounter}};
    });
  }
  if (kind == "rewarded") {
    return units_json(state.arrayOfRewardedVideo, [](const Velmor::RewardedVideoObject& u) {
      return Json{{"loaded", u.IsLoaded()}, {"retries", u.rewardedAdCounter}};
    });
  }
  if (kind == "rewarded-interstitial") {
    return units_json(state.arrayOfRewardedInterstitial,
                      [](const Velmor::RewardedInterstitialObject& u) {
                        return Json{{"loaded", u.IsLoaded()}};
                      });
  }
  throw ScriptError(
      "expected banner, medium-banner, interstitial, rewarded or rewarded-interstitial, got " +
      in_quotes(kind));
}

constexpr const char* kUnitKinds = "a unit kind (banner, medium-banner, interstitial, ...)";

// The ad manager's operations a script calls directly, as the game's scenes do. A rewarded ad's
// reward says so in the log.
void call_ad_manager(Runtime& rt, const std::string& operation) {
  using M = Velmor::AdManager;
  // Captures the runtime by reference, so the runtime must still exist whenever the reward is
  // given.
  auto rewarded = [&rt] { rt.log().write("The script's reward was given"); };
  if (operation == "ShowSmartBanner") return M::ShowSmartBanner(rt);
  if (operation == "HideBanner") return M::HideBanner(rt);
  if (operation == "ShowMediumBanner") return M::ShowMediumBanner(rt);
  if (operation == "HideMediumBanner") return M::HideMediumBanner(rt);
  if (operation == "ShowInterstitial") return M::ShowInterstitial(rt);
  if (operation == "ShowRewardBasedVideo") return M::ShowRewardBasedVideo(rt, rewarded);
  if (operation == "ShowRewardedInterstitial") return M::ShowRewardedInterstitial(rt, rewarded);
  if (operation == "CheckRewardedAds") return M::CheckRewardedAds(rt, rewarded);
  // The names above are called straight on the class with the runtime and, for rewarded ads, the
  // callback. What is left is looked up among the handlers of the manager instance, so it needs a
  // manager to exist.
  M* manager = rt.state<Velmor::AdLayerState>().instance;
  const auto* handler = manager ? manager->type()->find_handler(operation) : nullptr;
  // A null handler has two causes, told apart here: no manager yet, which a script can cure by
  // loading a scene that makes one, or a name the manager's type does not have.
  if (!handler) {
    if (!manager) throw CommandFailed("no AdManager has been created yet");
    throw CommandFailed("the ad manager has no operation " + in_quotes(operation));
  }
  manager->call(operation);
}

// Narrower than the kinds `ad-units` takes, because a click is aimed at a banner; full-screen
// kinds are refused as a script error.
AdKind banner_kind(const std::string& word) {
  if (word == "banner") return AdKind::Banner;
  if (word == "medium-banner") return AdKind::MediumBanner;
  throw ScriptError("expected banner or medium-banner, got " + in_quotes(word));
}
}  // namespace

// The handlers stay in the driver and hold references to it and to the runtime, so both must
// outlive them. Those that change something call expect_end first, so a line with extra words is
// refused before it has any effect.
void add_ad_commands(ScenarioDriver& d) {
  Runtime& rt = d.runtime();
  d.add_command("ad-network", "ad-network KIND:key=value,...", [&rt](ScriptLine& line) {
    const std::string text = line.word("an ad network setting");
    line.expect_end();
    // Rethrown as ScriptError so that the report carries the command's usage. The whole text is
    // parsed before the first setting is applied, so a parse error leaves the service as it was.
    try {
      for (const AdSetting& setting : parse_ad_settings(text))
        rt.state<AdService>().apply(setting, true);
    } catch (const AdSettingError& e) {
      throw ScriptError(e.what());
    }
  });
  d.add_command("ad-close", "ad-close", [&d, &rt](ScriptLine& line) {
    line.expect_end();
    // A close that is refused prints a note and the script goes on; it counts neither as an error
    // nor as a failed expectation. A script that depends on the ad closing has to check
    // `ad-screen` afterwards.
    if (!rt.state<AdService>().close_presentation())
      d.out() << "note: ad-close did nothing: no full-screen ad can be closed now\n";
  });
  d.add_command("ad-click", "ad-click banner|medium-banner", [&d, &rt](ScriptLine& line) {
    const AdKind kind = banner_kind(line.word("banner or medium-banner"));
    line.expect_end();
    if (!rt.state<AdService>().click(kind))
      d.out() << "note: ad-click did nothing: no " << ad_kind_name(kind) << " on screen\n";
  });
  d.add_command("ad-call", "ad-call OPERATION", [&rt](ScriptLine& line) {
    const std::string operation = line.word("an ad manager operation such as ShowInterstitial");
    line.expect_end();
    call_ad_manager(rt, operation);
  });
  d.add_printable("ad-units", "ad-units KIND", [&rt](ScriptLine& line) {
    const std::string kind = line.word(kUnitKinds);
    return Reading{"ad-units " + kind, json_text(ad_units(rt, kind)), Reading::Kind::Json};
  });
  // Counts the same JSON list that `ad-units` prints, loaded or not: three banner units of which
  // one is loaded still give 3.
  d.add_printable("ad-unit-count", "ad-unit-count KIND", [&rt](ScriptLine& line) {
    const std::string kind = line.word(kUnitKinds);
    return Reading{"ad-unit-count " + kind, std::to_string(ad_units(rt, kind).size())};
  });
  // The Json kind makes `expect` take the rest of the line as JSON, so the expected list may
  // contain spaces.
  d.add_printable("ad-screen", "ad-screen", [&rt](ScriptLine&) {
    return Reading{"ad-screen", json_text(ads_on_screen(rt.state<AdService>())),
                   Reading::Kind::Json};
  });
}

}  // namespace trackpaws
