// The scenario driver's ad commands and what it reads of the ads on the screen.
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/scenario/scenario_commands.h"
#include "app/scenario/scenario_driver.h"
#include "platform/adservice/ad_service.h"
#include "platform/core/runtime.h"

namespace trackpaws {

namespace {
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
      std::snprintf(left, sizeof left, " %.1f s left", std::max(0.0, full->length - full->elapsed));
      text += left;
    }
    shown.push_back(text);
  }
  return shown;
}

AdKind banner_kind(const std::string& word) {
  if (word == "banner") return AdKind::Banner;
  if (word == "medium-banner") return AdKind::MediumBanner;
  throw ScriptError("expected banner or medium-banner, got " + in_quotes(word));
}
}  // namespace

void add_ad_commands(ScenarioDriver& d) {
  Runtime& rt = d.runtime();
  d.add_command("ad-network", "ad-network KIND:key=value,...", [&rt](ScriptLine& line) {
    const std::string text = line.word("an ad network setting");
    line.expect_end();
    try {
      for (const AdSetting& setting : parse_ad_settings(text))
        rt.state<AdService>().apply(setting, true);
    } catch (const AdSettingError& e) {
      throw ScriptError(e.what());
    }
  });
  d.add_command("ad-close", "ad-close", [&d, &rt](ScriptLine& line) {
    line.expect_end();
    if (!rt.state<AdService>().close_presentation())
      d.out() << "note: ad-close did nothing: no full-screen ad can be closed now\n";
  });
  d.add_command("ad-click", "ad-click banner|medium-banner", [&d, &rt](ScriptLine& line) {
    const AdKind kind = banner_kind(line.word("banner or medium-banner"));
    line.expect_end();
    if (!rt.state<AdService>().click(kind))
      d.out() << "note: ad-click did nothing: no " << ad_kind_name(kind) << " on screen\n";
  });
  d.add_printable("ad-screen", "ad-screen", [&rt](ScriptLine&) {
    return Reading{"ad-screen", json_text(ads_on_screen(rt.state<AdService>())),
                   Reading::Kind::Json};
  });
}

}  // namespace trackpaws
